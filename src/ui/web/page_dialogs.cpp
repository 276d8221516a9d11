#include "ui/web/page_dialogs.h"

#include "core/support/gobject_ptr.h"
#include "ui/design/toplevels.h"

#include <gtk/gtkunixprint.h>
#include <webkit/webkit.h>

namespace kovi {

namespace {

// A world of our own: nothing the page's scripts see.
constexpr const char* probeWorld = "kovi-dialogs";
constexpr const char* stateKey = "kovi-page-dialogs";
constexpr const char* printKey = "kovi-page-print"; // on a print dialog once a page has it

struct Dialogs {
    Dialogs() { g_weak_ref_init(&print, nullptr); }
    ~Dialogs() { g_weak_ref_clear(&print); }
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;

    bool showing = false;
    unsigned round = 0; // each dialog shown is a round: only the latest one's answer counts
    GWeakRef print;     // the page's print dialog, while it is up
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

void waitOnDialog(WebKitWebView* view, Dialogs& dialogs)
{
    dialogs.showing = true;
    // The page's process takes requests in order and is held by the dialog until it is answered:
    // this one comes back once the dialog, and any the page shows right after it, have gone.
    webkit_web_view_evaluate_javascript(view, "0", -1, probeWorld, nullptr, nullptr, &onDialogOver,
                                        GUINT_TO_POINTER(++dialogs.round));
}

gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog*, gpointer data) noexcept
{
    waitOnDialog(view, *static_cast<Dialogs*>(data));
    return FALSE; // the engine shows it
}

gboolean findPrintDialog(gpointer view) noexcept
{
    Dialogs* dialogs = dialogsOf(G_OBJECT(view));
    if (!dialogs)
        return G_SOURCE_REMOVE;
    // Over the view's window; over none for a view out of any window.
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    GtkWindow* parent = root ? GTK_WINDOW(root) : nullptr;
    for (const auto& held : windowsNow()) {
        GtkWindow* window = held.get();
        if (GTK_IS_PRINT_UNIX_DIALOG(window) && gtk_window_get_transient_for(window) == parent
            && !g_object_get_data(G_OBJECT(window), printKey)) {
            g_object_set_data(G_OBJECT(window), printKey, GINT_TO_POINTER(1));
            g_weak_ref_set(&dialogs->print, window);
            // The engine takes it down once answered. Closed by Escape or its title bar's button,
            // the toolkit destroyed it first, and the engine then destroyed a window already gone.
            gtk_window_set_hide_on_close(window, TRUE);
            break;
        }
    }
    return G_SOURCE_REMOVE;
}

gboolean onPrint(WebKitWebView* view, WebKitPrintOperation*, gpointer data) noexcept
{
    waitOnDialog(view, *static_cast<Dialogs*>(data));
    // The engine makes its dialog, a window over the view's, once this returns, and runs it in a
    // main loop of its own until it is answered: found from inside that loop.
    g_idle_add_full(G_PRIORITY_HIGH, &findPrintDialog, g_object_ref(view), g_object_unref);
    return FALSE; // the engine shows it
}

void onProcessEnded(WebKitWebView*, int, gpointer data) noexcept
{
    // Nothing is left to print: the dialog is cancelled, as its own button does, and the engine
    // takes it down. Left up, it stayed alone on screen once its window had gone, and the
    // engine's loop that runs it kept the program from ending.
    if (auto* dialog = static_cast<GtkDialog*>(g_weak_ref_get(&static_cast<Dialogs*>(data)->print))) {
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
        g_object_unref(dialog);
    }
}

} // namespace

void PageDialogs::attach(WebKitWebView* view)
{
    auto* dialogs = new Dialogs;
    // Freed as the view is finalized, after its signal handlers have gone.
    g_object_set_data_full(G_OBJECT(view), stateKey, dialogs, [](gpointer data) { delete static_cast<Dialogs*>(data); });
    g_signal_connect(view, "script-dialog", G_CALLBACK(&onScriptDialog), dialogs);
    g_signal_connect(view, "print", G_CALLBACK(&onPrint), dialogs);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&onProcessEnded), dialogs);
}

bool PageDialogs::isShowing(WebKitWebView* view)
{
    const Dialogs* dialogs = dialogsOf(G_OBJECT(view));
    return dialogs && dialogs->showing;
}

void PageDialogs::cancelPrinting()
{
    for (const auto& window : windowsNow()) {
        if (g_object_get_data(G_OBJECT(window.get()), printKey))
            gtk_dialog_response(GTK_DIALOG(window.get()), GTK_RESPONSE_CANCEL);
    }
}

} // namespace kovi
