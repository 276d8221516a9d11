#include "ui/web/leave_alert.h"

#include "ui/design/dialogs.h"

#include <adwaita.h>

#include <cstring>
#include <utility>

namespace kovi {

LeaveAlert::LeaveAlert(GtkWindow* parent, const Wording& wording, std::function<void(bool leave)> answered)
    : m_answered(std::move(answered))
{
    GtkWidget* dialog = adw_message_dialog_new(parent, wording.heading.c_str(), wording.body.c_str());
    m_dialog = ADW_MESSAGE_DIALOG(dialog);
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
    if (takeDown)
        closeAnsweredDialog(GTK_WINDOW(dialog));
    auto answered = m_answered; // the owner may destroy this alert from here
    answered(leave);
}

} // namespace kovi
