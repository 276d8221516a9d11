#include "ui/web/page_dialogs.h"

#include "core/support/gobject_ptr.h"

#include <webkit/webkit.h>

namespace kovi {

namespace {

// A world of our own: nothing the page's scripts see.
constexpr const char* probeWorld = "kovi-dialogs";
constexpr const char* stateKey = "kovi-page-dialogs";

struct Dialogs {
    bool showing = false;
    unsigned round = 0; // each dialog shown is a round: only the latest one's answer counts
};

Dialogs* dialogsOf(GObject* view)
{
    return static_cast<Dialogs*>(g_object_get_data(view, stateKey));
}

void giveKeysBack(GtkWidget* view)
{
    GtkRoot* root = gtk_widget_get_root(view);
    if (!root || !gtk_widget_get_mapped(view))
        return;
    // What held them may hold them still as it goes, or have left them to a widget of its own
    // already gone, or to the engine's text view; whatever else the user gave them to meanwhile
    // keeps them.
    GtkWidget* focus = gtk_root_get_focus(root);
    if (!focus || gtk_widget_get_root(focus) != root || focus == view || gtk_widget_is_ancestor(focus, view))
        gtk_widget_grab_focus(view);
}

void onDialogOver(GObject* object, GAsyncResult* result, gpointer round) noexcept
{
    GError* error = nullptr;
    GObjectPtr<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error));
    const bool pageGone = error != nullptr;
    g_clear_error(&error);
    Dialogs* dialogs = dialogsOf(object);
    if (!dialogs || dialogs->round != GPOINTER_TO_UINT(round))
        return;
    dialogs->showing = false;
    if (!pageGone)
        giveKeysBack(GTK_WIDGET(object));
}

gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog*, gpointer data) noexcept
{
    auto* dialogs = static_cast<Dialogs*>(data);
    dialogs->showing = true;
    // The page's process takes requests in order and is held by the dialog until it is answered:
    // this one comes back once the dialog, and any the page shows right after it, have gone.
    webkit_web_view_evaluate_javascript(view, "0", -1, probeWorld, nullptr, nullptr, &onDialogOver,
                                        GUINT_TO_POINTER(++dialogs->round));
    return FALSE; // the engine shows it
}

// The engine's popups over a page (its menu, a list's choices, a date's calendar) are popovers
// of its view, which take the keys from the page as they open.
gboolean onPopupClosed(GSignalInvocationHint*, guint count, const GValue* values, gpointer) noexcept
{
    auto* popup = count ? static_cast<GtkWidget*>(g_value_get_object(&values[0])) : nullptr;
    GtkWidget* view = popup ? gtk_widget_get_parent(popup) : nullptr;
    if (view && dialogsOf(G_OBJECT(view)))
        giveKeysBack(view);
    return TRUE; // kept for the next one
}

} // namespace

void PageDialogs::attach(WebKitWebView* view)
{
    auto* dialogs = new Dialogs;
    // Freed as the view is finalized, after its signal handlers have gone.
    g_object_set_data_full(G_OBJECT(view), stateKey, dialogs, [](gpointer data) { delete static_cast<Dialogs*>(data); });
    g_signal_connect(view, "script-dialog", G_CALLBACK(&onScriptDialog), dialogs);
    // Every popup closes the same way, whichever made it: one hook, once per process.
    static const gulong hook = [] {
        g_type_class_ref(GTK_TYPE_POPOVER); // whose signals come with its class; kept for good
        return g_signal_add_emission_hook(g_signal_lookup("closed", GTK_TYPE_POPOVER), 0, &onPopupClosed, nullptr,
                                          nullptr);
    }();
    (void)hook;
}

bool PageDialogs::isShowing(WebKitWebView* view)
{
    const Dialogs* dialogs = dialogsOf(G_OBJECT(view));
    return dialogs && dialogs->showing;
}

} // namespace kovi
