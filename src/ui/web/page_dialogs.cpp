#include "ui/web/page_dialogs.h"

#include "core/support/gobject_ptr.h"
#include "core/support/text.h"
#include "core/support/url.h"
#include "ui/design/toplevels.h"
#include "ui/web/page_activation.h"
#include "ui/web/page_file_chooser.h"

#include <gtk/gtkunixprint.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <unordered_set>

namespace kovi {

namespace {

// A world of our own: nothing the page's scripts see.
constexpr const char* probeWorld = "kovi-dialogs";
constexpr const char* stateKey = "kovi-page-dialogs";
constexpr const char* printKey = "kovi-page-print"; // on a print dialog once a page has it

struct Dialogs {
    explicit Dialogs(WebKitWebView* page)
        : view(page)
    {
        g_weak_ref_init(&print, nullptr);
        live().insert(this);
    }
    ~Dialogs()
    {
        live().erase(this);
        if (showSoon)
            g_source_remove(showSoon);
        chooser.reset();
        g_weak_ref_clear(&print);
    }
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    // Those of every view alive.
    static std::unordered_set<Dialogs*>& live()
    {
        static std::unordered_set<Dialogs*> all;
        return all;
    }

    WebKitWebView* view; // which they live with
    bool showing = false;
    unsigned round = 0;      // each dialog shown is a round: only the latest one's answer counts
    GWeakRef print;          // the page's print dialog, while it is up
    bool printAsked = false; // the page asked to print out of sight
    bool ended = false;      // the program ends: the page opens no dialog any more
    std::unique_ptr<PageFileChooser> chooser; // shown, or waiting for the page to be
    guint showSoon = 0;      // what waited comes from the main loop once the page is shown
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

bool inSight(WebKitWebView* view)
{
    return gtk_widget_get_mapped(GTK_WIDGET(view));
}

// "Print — Mail": the page by its title, else its host; `what` alone for a page without either.
std::string titled(WebKitWebView* view, const std::string& what)
{
    const char* title = webkit_web_view_get_title(view);
    std::string name = title ? text::isolatedInSentence(title) : std::string();
    const char* address = webkit_web_view_get_uri(view);
    if (auto url = name.empty() && address ? Url::parse(address) : std::nullopt) {
        if (auto host = url->host())
            name = text::isolatedInSentence(*host);
    }
    return name.empty() ? what : what + " \u2014 " + name;
}

void showChooser(Dialogs& dialogs)
{
    const bool many = dialogs.chooser->choosesMany();
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(dialogs.view));
    dialogs.chooser->show(GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr,
                          titled(dialogs.view, many ? "Select Files" : "Select File"));
}

gboolean showWhatWaited(gpointer data) noexcept
{
    auto& dialogs = *static_cast<Dialogs*>(data);
    dialogs.showSoon = 0;
    if (dialogs.ended || !inSight(dialogs.view))
        return G_SOURCE_REMOVE;
    if (dialogs.chooser && !dialogs.chooser->isShown())
        showChooser(dialogs);
    // Asked again, from a world of our own, now that the user sees what it prints: the page's
    // own request was refused while out of sight.
    if (std::exchange(dialogs.printAsked, false))
        webkit_web_view_evaluate_javascript(dialogs.view, "print()", -1, probeWorld, nullptr, nullptr, nullptr, nullptr);
    return G_SOURCE_REMOVE;
}

void onShown(GtkWidget*, gpointer data) noexcept
{
    auto& dialogs = *static_cast<Dialogs*>(data);
    const bool waiting = dialogs.printAsked || (dialogs.chooser && !dialogs.chooser->isShown());
    if (waiting && !dialogs.showSoon)
        dialogs.showSoon = g_idle_add(&showWhatWaited, &dialogs);
}

// What the page asked for and did not have yet goes with the page that asked.
void forgetRequests(Dialogs& dialogs)
{
    dialogs.printAsked = false;
    dialogs.chooser.reset();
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
            gtk_window_set_title(window, titled(WEBKIT_WEB_VIEW(view), "Print").c_str());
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
    auto& dialogs = *static_cast<Dialogs*>(data);
    if (dialogs.ended)
        return TRUE; // refused
    if (!inSight(view)) {
        // Over the page in sight it printed this one, unseen: it comes once the user shows the
        // page. Refused meanwhile, as the page does not wait on it.
        dialogs.printAsked = true;
        return TRUE;
    }
    waitOnDialog(view, dialogs);
    // The engine makes its dialog, a window over the view's, once this returns, and runs it in a
    // main loop of its own until it is answered: found from inside that loop.
    g_idle_add_full(G_PRIORITY_HIGH, &findPrintDialog, g_object_ref(view), g_object_unref);
    return FALSE; // the engine shows it
}

gboolean onFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer data) noexcept
{
    auto& dialogs = *static_cast<Dialogs*>(data);
    // One at a time, and only when the user asked for it on this page: a page may not put one up
    // by itself, over whatever the user is doing.
    if (dialogs.ended || dialogs.chooser || !PageActivation::allowsFileChooser(view)) {
        webkit_file_chooser_request_cancel(request);
        return TRUE;
    }
    dialogs.chooser = std::make_unique<PageFileChooser>(request, [&dialogs] { dialogs.chooser.reset(); });
    // Shown out of sight, it came over the page the user was looking at and took their typing.
    if (inSight(view))
        showChooser(dialogs);
    return TRUE;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) noexcept
{
    if (event == WEBKIT_LOAD_COMMITTED)
        forgetRequests(*static_cast<Dialogs*>(data));
}

void onProcessEnded(WebKitWebView*, int, gpointer data) noexcept
{
    auto& dialogs = *static_cast<Dialogs*>(data);
    forgetRequests(dialogs);
    // Nothing is left to print: the dialog is cancelled, as its own button does, and the engine
    // takes it down. Left up, it stayed alone on screen once its window had gone, and the
    // engine's loop that runs it kept the program from ending.
    if (auto* dialog = static_cast<GtkDialog*>(g_weak_ref_get(&dialogs.print))) {
        gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
        g_object_unref(dialog);
    }
}

} // namespace

void PageDialogs::attach(WebKitWebView* view)
{
    auto* dialogs = new Dialogs(view);
    // Freed as the view is finalized, after its signal handlers have gone.
    g_object_set_data_full(G_OBJECT(view), stateKey, dialogs, [](gpointer data) { delete static_cast<Dialogs*>(data); });
    g_signal_connect(view, "script-dialog", G_CALLBACK(&onScriptDialog), dialogs);
    g_signal_connect(view, "print", G_CALLBACK(&onPrint), dialogs);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(&onFileChooser), dialogs);
    g_signal_connect(view, "map", G_CALLBACK(&onShown), dialogs);
    g_signal_connect(view, "load-changed", G_CALLBACK(&onLoadChanged), dialogs);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&onProcessEnded), dialogs);
}

bool PageDialogs::isShowing(WebKitWebView* view)
{
    const Dialogs* dialogs = dialogsOf(G_OBJECT(view));
    return dialogs && dialogs->showing;
}

void PageDialogs::endAll()
{
    for (Dialogs* dialogs : Dialogs::live()) {
        dialogs->ended = true;
        forgetRequests(*dialogs);
    }
    for (const auto& window : windowsNow()) {
        if (g_object_get_data(G_OBJECT(window.get()), printKey))
            gtk_dialog_response(GTK_DIALOG(window.get()), GTK_RESPONSE_CANCEL);
    }
}

} // namespace kovi
