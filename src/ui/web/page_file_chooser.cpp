/*
 * Holds a page's file request, shows a native chooser for it, and gives the page the chosen paths
 * or a cancel. The constructor keeps a reference to the request. `show` builds the dialog once and
 * connects `onResponse`. `onResponse` answers the request, drops it, then runs `answered`. The
 * destructor cancels a request still held and takes down a dialog still up.
 */
#include "ui/web/page_file_chooser.h"

#include "ui/design/dialogs.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

namespace kovi {

PageFileChooser::PageFileChooser(WebKitFileChooserRequest* request, std::function<void()> answered)
    : m_request(GObjectPtr<WebKitFileChooserRequest>::ref(request))
    , m_answered(std::move(answered))
{
}

PageFileChooser::~PageFileChooser()
{
    if (GtkFileChooserNative* dialog = m_dialog.get()) {
        // Disconnected first, so no response reaches this object while it is being destroyed.
        g_signal_handlers_disconnect_by_data(dialog, this);
        gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog));
    }
    // Unanswered: the page hears that nothing was chosen.
    if (m_request)
        webkit_file_chooser_request_cancel(m_request.get());
}

bool PageFileChooser::choosesMany() const
{
    // False once answered, since `onResponse` moves the request out.
    return m_request && webkit_file_chooser_request_get_select_multiple(m_request.get());
}

void PageFileChooser::show(GtkWindow* parent, const std::string& title)
{
    // Once only: a call while the chooser is shown, or after the answer, does nothing.
    if (m_dialog || !m_request)
        return;
    WebKitFileChooserRequest* request = m_request.get();
    m_dialog = GObjectPtr<GtkFileChooserNative>::adopt(
        gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
    auto* chooser = GTK_FILE_CHOOSER(m_dialog.get());
    // Modal only when there is a parent; a view outside any window gets a chooser that stands
    // alone.
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(m_dialog.get()), parent != nullptr);
    gtk_file_chooser_set_select_multiple(chooser, choosesMany());
    // The kinds of file the page takes, as its field names them.
    if (GtkFileFilter* kinds = webkit_file_chooser_request_get_mime_types_filter(request))
        gtk_file_chooser_add_filter(chooser, kinds);
    // Of the files the field holds already, only the first is preselected.
    if (const char* const* chosen = webkit_file_chooser_request_get_selected_files(request); chosen && chosen[0]) {
        GFile* file = g_file_new_for_path(chosen[0]);
        gtk_file_chooser_set_file(chooser, file, nullptr);
        g_object_unref(file);
    }
    g_signal_connect(m_dialog.get(), "response", G_CALLBACK(&PageFileChooser::onResponse), this);
    // A popup left open over the window would lie above the chooser.
    closePopups();
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(m_dialog.get()));
}

void PageFileChooser::onResponse(GtkNativeDialog* dialog, int response, void* data) noexcept
{
    auto* self = static_cast<PageFileChooser*>(data);
    std::vector<std::string> paths;
    if (response == GTK_RESPONSE_ACCEPT) {
        GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
        for (guint i = 0, count = g_list_model_get_n_items(files); i < count; ++i) {
            auto* file = static_cast<GFile*>(g_list_model_get_item(files, i));
            // A file with no local path is skipped; if every file is skipped, the page gets a
            // cancel, as if the user had cancelled.
            if (char* path = g_file_get_path(file)) {
                paths.emplace_back(path);
                g_free(path);
            }
            g_object_unref(file);
        }
        g_object_unref(files);
    }
    // Moved out, so the destructor does not cancel a request that has been answered.
    GObjectPtr<WebKitFileChooserRequest> request = std::move(self->m_request);
    if (paths.empty()) {
        webkit_file_chooser_request_cancel(request.get());
    } else {
        std::vector<const char*> list;
        for (const std::string& path : paths)
            list.push_back(path.c_str());
        // Null-terminated, as `select_files` takes it; the strings stay valid because `paths`
        // outlives `list`.
        list.push_back(nullptr);
        webkit_file_chooser_request_select_files(request.get(), list.data());
    }
    auto answered = self->m_answered; // the owner may destroy the chooser from here
    answered();
}

} // namespace kovi
