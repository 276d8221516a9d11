#pragma once

#include "core/state/storage_folder.h"

#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class Window;
}

namespace kovi {

class BrowserState;
class MessageAlert;
class TypingHold;

// Tells the user once, over the browser window, which of their saved files could not be read at
// start-up and where a copy of each was kept (Kovi started without what they held). While the
// user types in the window the alert waits until they stop. Main thread only.
class KeptAsideAlert {
public:
    // All three must outlive it.
    KeptAsideAlert(const BrowserState& state, Gtk::Window& window, TypingHold& hold);
    ~KeptAsideAlert();
    KeptAsideAlert(const KeptAsideAlert&) = delete;
    KeptAsideAlert& operator=(const KeptAsideAlert&) = delete;

    MessageAlert* alert() const { return m_alert.get(); }

    static std::string body(const std::string& folder, const std::vector<StorageFolder::KeptAside>& files);

private:
    Gtk::Window& m_window;
    TypingHold& m_hold;
    std::unique_ptr<MessageAlert> m_alert;
};

} // namespace kovi
