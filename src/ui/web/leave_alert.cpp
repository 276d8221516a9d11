#include "ui/web/leave_alert.h"

#include "core/support/text.h"
#include "ui/design/dialogs.h"

#include <adwaita.h>
#include <webkit/webkit.h>

#include <cstring>
#include <utility>

namespace kovi {

namespace {

// Past this many, the rest of the pages are counted rather than named.
constexpr std::size_t maxNamedPages = 5;

} // namespace

LeaveAlert::LeaveAlert(GtkWindow* parent, const Wording& wording, std::function<void(bool leave)> answered)
    : m_answered(std::move(answered))
{
    GtkWidget* dialog = adw_message_dialog_new(parent, wording.heading.c_str(), wording.body.c_str());
    m_dialog = ADW_MESSAGE_DIALOG(dialog);
    // Above its window, which takes no input until the user has answered.
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    adw_message_dialog_add_responses(m_dialog, "stay", wording.stay.c_str(), "leave", wording.leave.c_str(), nullptr);
    adw_message_dialog_set_response_appearance(m_dialog, "leave", ADW_RESPONSE_DESTRUCTIVE);
    adw_message_dialog_set_default_response(m_dialog, "stay");
    adw_message_dialog_set_close_response(m_dialog, "stay");
    g_signal_connect(dialog, "response", G_CALLBACK(&LeaveAlert::onResponse), this);
    // Taken down with its window (at quit): the pages keep going as if the user stayed.
    g_signal_connect(dialog, "destroy", G_CALLBACK(&LeaveAlert::onDestroy), this);
    presentOverParent(GTK_WINDOW(dialog));
}

LeaveAlert::~LeaveAlert()
{
    if (!m_dialog)
        return;
    g_signal_handlers_disconnect_by_data(m_dialog, this);
    gtk_window_destroy(GTK_WINDOW(m_dialog));
}

void LeaveAlert::present()
{
    if (m_dialog)
        gtk_window_present(GTK_WINDOW(m_dialog));
}

std::optional<std::string> LeaveAlert::quotedTitle(WebKitWebView* view)
{
    const char* title = webkit_web_view_get_title(view);
    std::string quoted = title ? text::quotedInSentence(title) : std::string();
    if (quoted.empty())
        return std::nullopt;
    return quoted;
}

std::string LeaveAlert::changesMayBeLost(std::vector<std::string> pages)
{
    if (pages.size() > maxNamedPages) {
        const std::size_t others = pages.size() - maxNamedPages;
        pages.resize(maxNamedPages);
        pages.push_back(others == 1 ? "1 other page" : std::to_string(others) + " other pages");
    }
    std::string listed;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            listed += i + 1 == pages.size() ? " and " : ", ";
        listed += pages[i];
    }
    return "Changes you made on " + listed + " may not be saved.";
}

void LeaveAlert::onResponse(AdwMessageDialog*, const char* response, void* self) noexcept
{
    static_cast<LeaveAlert*>(self)->answer(response && std::strcmp(response, "leave") == 0, true);
}

void LeaveAlert::onDestroy(GtkWidget*, void* self) noexcept
{
    static_cast<LeaveAlert*>(self)->answer(false, false);
}

void LeaveAlert::answer(bool leave, bool takeDown)
{
    AdwMessageDialog* dialog = std::exchange(m_dialog, nullptr);
    g_signal_handlers_disconnect_by_data(dialog, this);
    if (takeDown) {
        GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
        closeAnsweredDialog(GTK_WINDOW(dialog));
        // The user stays where the question was put: the keys go back to that window (and its
        // focused field), whichever window the desktop would give them to.
        if (!leave && parent && gtk_widget_get_visible(GTK_WIDGET(parent)))
            gtk_window_present(parent);
    }
    auto answered = m_answered; // the owner may destroy this alert from here
    answered(leave);
}

} // namespace kovi
