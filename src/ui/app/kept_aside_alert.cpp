/*
 * Shows one alert over the window for state files that could not be read at start-up, deferred
 * through TypingHold until the user stops typing, and only when there was at least one such file.
 */
#include "ui/app/kept_aside_alert.h"

#include "core/state/browser_state.h"
#include "core/support/files.h"
#include "ui/app/typing_hold.h"
#include "ui/library/message_alert.h"

namespace kovi {

KeptAsideAlert::KeptAsideAlert(const BrowserState& state, Gtk::Window& window, TypingHold& hold)
    : m_window(window)
    , m_hold(hold)
{
    const auto& files = state.keptAsideFiles();
    // With no files nothing is queued and alert() stays null.
    if (files.empty())
        return;
    // The text is built now and captured by value, but the callback also holds `this`.
    m_hold.whenNotTyping("kept-aside", [this, text = body(state.storageDirectory(), files)] {
        m_alert = std::make_unique<MessageAlert>(m_window, "Saved data could not be read", text);
    });
}

KeptAsideAlert::~KeptAsideAlert()
{
    // The queued callback holds `this`, so it must not outlive this object.
    m_hold.cancel("kept-aside");
}

std::string KeptAsideAlert::body(const std::string& folder, const std::vector<StorageFolder::KeptAside>& files)
{
    std::string text;
    for (const auto& file : files)
        text += "The file " + files::join(folder, file.name) + " could not be read. A copy was kept aside as "
                + file.copy + ".\n";
    // Each file adds one sentence ending in a newline, then a blank line precedes the closing
    // sentence.
    return text + "\nKovi started without what it held.";
}

} // namespace kovi
