#include "ui/web/page_dialog_keys.h"

#include "core/support/gobject_ptr.h"

#include <webkit/webkit.h>

namespace kovi {

namespace {

// A world of our own: nothing the page's scripts see.
constexpr const char* probeWorld = "kovi-dialog-keys";
// The dialogs the view has shown: only the latest one's answer counts.
constexpr const char* roundKey = "kovi-dialog-round";

void onDialogOver(GObject* object, GAsyncResult* result, gpointer round) noexcept
{
    GError* error = nullptr;
    GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error));
    const bool pageGone = error != nullptr;
    g_clear_error(&error);
    GtkWidget* view = GTK_WIDGET(object);
    GtkRoot* root = gtk_widget_get_root(view);
    if (pageGone || g_object_get_data(object, roundKey) != round || !root || !gtk_widget_get_mapped(view))
        return;
    // The answered dialog may hold the keys still as it goes, or a button of it already gone
    // from the window; whatever else the user gave them to meanwhile keeps them.
    GtkWidget* focus = gtk_root_get_focus(root);
    if (!focus || gtk_widget_get_root(focus) != root || focus == view || gtk_widget_is_ancestor(focus, view))
        gtk_widget_grab_focus(view);
}

gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog*, gpointer) noexcept
{
    // The page's process takes requests in order and is held by the dialog until it is answered:
    // this one comes back once the dialog, and any the page shows right after it, have gone.
    const gpointer round = GUINT_TO_POINTER(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(view), roundKey)) + 1);
    g_object_set_data(G_OBJECT(view), roundKey, round);
    webkit_web_view_evaluate_javascript(view, "0", -1, probeWorld, nullptr, nullptr, &onDialogOver, round);
    return FALSE; // the engine shows it
}

} // namespace

void PageDialogKeys::attach(WebKitWebView* view)
{
    g_signal_connect(view, "script-dialog", G_CALLBACK(&onScriptDialog), nullptr);
}

} // namespace kovi
