// Closing pages asks them first, in the real window with real keys and clicks: a tab, a small
// window, the program's quit and a space's deletion keep a page holding the user's typing until
// the user answers its question.
#include "app_runs.h"
#include "core/support/gobject_ptr.h"
#include "core/support/scoped_connections.h"
#include "core/support/text.h"
#include "support/loopback_server.h"
#include "support/web_script.h"

#include "ui/layouts/content_view.h"
#include "ui/layouts/sidebar_dock.h"
#include "ui/layouts/traditional_browser_view.h"
#include "ui/layouts/traditional_tab.h"
#include "ui/sidebar/bottom_bar.h"
#include "ui/sidebar/sidebar_rows.h"
#include "ui/sidebar/sidebar_view.h"
#include "ui/sidebar/space_editor.h"
#include "ui/web/web_content.h"
#include "ui/windows/floating_windows.h"

#include <adwaita.h>
#include <gtk/gtkunixprint.h>
#include <signal.h>
#include <unistd.h>
#include <webkit/webkit.h>

namespace kovi::test {
namespace {

// A page filled by one text field; `onTyping` runs at the first input.
std::string fieldPage(const std::string& title, const std::string& onTyping)
{
    return "<html><head><title>" + title + "</title></head><body style='margin:0'>"
           "<textarea id='f' style='position:fixed;left:0;top:0;width:100%;height:100%'></textarea><script>"
           "f.addEventListener('input', () => { " + onTyping + " }, {once: true});</script></body></html>";
}

// The test's pages. Typing arms the question of those that ask (the engine asks only after the
// user has acted on a page). Their handler takes a moment before it asks, as any does on a busy
// machine: the engine gives up waiting for a page 50 ms after asking it to close.
struct Pages {
    static constexpr const char* asks = "window.onbeforeunload = e => { const t = Date.now(); "
                                        "while (Date.now() - t < 200) {} e.preventDefault(); e.returnValue = ''; };";
    Pages()
    {
        for (const char* title : {"Draft", "Notes", "Memo"})
            page("/" + text::lowercased(title), fieldPage(title, asks));
        page("/busy", fieldPage("Busy", "") + "<script>window.onbeforeunload = () => { for (;;) {} };</script>");
        page("/plain", fieldPage("Plain", ""));
        // Asks at once; shows an alert of its own when told.
        page("/alerting", fieldPage("Alerting", "window.onbeforeunload = e => { e.preventDefault(); e.returnValue = ''; };"));
        // Asks past the bound, and tells the server as it does.
        page("/slow", fieldPage("Slow", "window.onbeforeunload = e => { const t = Date.now(); "
                                        "while (Date.now() - t < 2500) {} navigator.sendBeacon('/slow-asks'); "
                                        "e.preventDefault(); e.returnValue = ''; };"));
        page("/slow-asks", "");
    }
    std::size_t requestsFor(const std::string& path) const
    {
        std::size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path == path;
        return count;
    }
    void page(const std::string& path, const std::string& body)
    {
        server.on(path, LoopbackServer::Reply{200, body, "text/html"});
    }
    std::string url(const std::string& path) { return server.url(path); }
    LoopbackServer server;
};

// Clicks into the page's field and types; false unless the page holds the text.
bool typeInto(Gtk::Widget& page, const std::string& text)
{
    auto* view = WEBKIT_WEB_VIEW(page.gobj());
    return xdoClickWidget(page)
           && runUntilGtk([&] { return evaluateScript(view, "document.activeElement === f") == "true"; }, 10)
           && xdoType(text) && runUntilGtk([&] { return evaluateScript(view, "f.value") == text; }, 10);
}
std::string fieldText(Gtk::Widget& page)
{
    return evaluateScript(WEBKIT_WEB_VIEW(page.gobj()), "f.value");
}
// Types on without a click, where the keys are now; false unless the page's field then holds `text`.
bool typeOn(Gtk::Widget& page, const std::string& more, const std::string& text)
{
    return xdoType(more) && runUntilGtk([&] { return fieldText(page) == text; }, 10);
}
// The button of a dialog the engine shows inside the page (its alert, its own leave question).
Gtk::Button* pageDialogButton(Gtk::Widget& page)
{
    return findWidget<Gtk::Button>(page, [](Gtk::Button& b) { return b.is_drawable(); });
}
Gtk::Widget* widgetOf(WebKitWebView* view)
{
    return view ? Glib::wrap(GTK_WIDGET(view)) : nullptr;
}

// Sees the end of a view's web process; holds the view while it lives.
struct ProcessEnd {
    explicit ProcessEnd(WebKitWebView* page)
        : view(GObjectPtr<WebKitWebView>::ref(page))
    {
        g_signal_connect(page, "web-process-terminated",
                         G_CALLBACK(+[](WebKitWebView*, int, gpointer self) { static_cast<ProcessEnd*>(self)->ended = true; }),
                         this);
    }
    ~ProcessEnd() { g_signal_handlers_disconnect_by_data(view.get(), this); }
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;
    GObjectPtr<WebKitWebView> view;
    bool ended = false;
};

// The buttons of the questions on screen.
std::vector<Gtk::Button*> answers(const std::string& label)
{
    std::vector<Gtk::Button*> found;
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        findWidget<Gtk::Button>(*window, [&](Gtk::Button& b) {
            if (b.is_drawable() && b.get_label().raw() == label)
                found.push_back(&b);
            return false;
        });
    }
    return found;
}
// One question on screen, drawn, whose destructive answer is `leave`.
bool asked(const std::string& leave = "Leave Page")
{
    return runUntilGtk([&] { return answers(leave).size() == 1; }, 10) && waitForFrames(*answers(leave).front());
}
// What the question with that answer says.
std::string questionText(const std::string& leave)
{
    auto buttons = answers(leave);
    auto* alert = buttons.size() == 1 ? ADW_MESSAGE_DIALOG(buttons.front()->get_root()->gobj()) : nullptr;
    return alert ? std::string(adw_message_dialog_get_heading(alert)) + " " + adw_message_dialog_get_body(alert) : "";
}
// Answers the question with a real click.
bool answer(const std::string& label)
{
    auto buttons = answers(label);
    return buttons.size() == 1 && xdoClickWidget(*buttons.front());
}
bool stay()
{
    return answer("Stay on Page") && runUntilGtk([&] { return answers("Leave Page").empty(); }, 10);
}
// Escape, in the question whose destructive answer is `leave`: it goes.
bool escape(const std::string& leave)
{
    auto buttons = answers(leave);
    return buttons.size() == 1 && xdoFocusWindow(*dynamic_cast<Gtk::Window*>(buttons.front()->get_root()))
           && xdoKey("Escape") && runUntilGtk([&] { return answers(leave).empty(); }, 10);
}

// The engine's print dialog on screen, if any.
Gtk::Window* printDialog()
{
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (GTK_IS_PRINT_UNIX_DIALOG(window->gobj()) && window->get_visible())
            return window;
    }
    return nullptr;
}

// Has the page print, and runs `whilePrinting` once its print dialog is on screen. The engine runs
// the dialog in a main loop of its own until the dialog is answered: the step runs from inside that
// loop, and the dialog is answered at its end if nothing else did, for the test to go on.
struct Printing {
    explicit Printing(WebKitWebView* page)
        : view(page)
    {
        g_signal_connect(page, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation*, gpointer self) {
            Glib::signal_idle().connect_once([self] { static_cast<Printing*>(self)->dialogShown(); });
            return FALSE;
        }), this);
    }
    ~Printing() { g_signal_handlers_disconnect_by_data(view, this); }
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

    bool print(std::function<void()> whilePrinting)
    {
        step = std::move(whilePrinting);
        printed = answered = false;
        return evaluateScript(view, "setTimeout(() => print(), 0); 'soon'") == "soon"
               && runUntilGtk([&] { return printed; }, 120);
    }
    void dialogShown()
    {
        Gtk::Window* dialog = nullptr;
        if (runUntilGtk([&] { return (dialog = printDialog()) && dialog->get_mapped(); }, 20)
            && waitForFrames(*dialog)) {
            g_signal_connect(dialog->gobj(), "response", G_CALLBACK(+[](GtkDialog*, int, gpointer self) {
                static_cast<Printing*>(self)->answered = true;
            }), this);
            step();
        } else {
            ADD_FAILURE() << "no print dialog";
        }
        if (!answered && (dialog = printDialog()))
            gtk_dialog_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_CANCEL);
        printed = true;
    }

    WebKitWebView* view;
    std::function<void()> step;
    bool printed = false;
    bool answered = false; // the dialog was answered before the step's end
};

class PageCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            Defaults defaults(dir.path() + "/config/defaults.json");
            Preferences preferences(defaults);
            AuthManager(preferences).continueAsGuest();
            preferences.set(prefs::hasCompletedOnboarding, true);
        }
        h = std::make_unique<AppHarness>(dir.path(), std::nullopt, false, defaultViewSlots());
        ASSERT_TRUE(h->showBrowser());
    }
    BrowserState& state() { return h->ctx().state; }
    Uuid open(const std::string& path, const std::string& title) { return h->openLoaded(pages.url(path), title); }
    // The page's view, held by the test so that it can be looked at after its tab or window went.
    Gtk::Widget* hold(WebKitWebView* view)
    {
        if (view)
            held.push_back(GObjectPtr<WebKitWebView>::ref(view));
        return widgetOf(view);
    }
    Gtk::Widget* viewOf(const Uuid& tab) { return hold(h->ctx().web->pool().webView(tab)); }
    SidebarView& sidebar() { return *dynamic_cast<SidebarView*>(h->root().contentView()->dock().sidebarWidget()); }

    TempDir dir;
    Pages pages;
    std::unique_ptr<AppHarness> h;
    std::vector<GObjectPtr<WebKitWebView>> held; // let go before the application
};

TEST_F(PageCloseTest, CtrlWAndTheRowsCloseButtonAskThePageFirst)
{
    const Uuid plain = open("/plain", "Plain");
    const Uuid busy = open("/busy", "Busy");
    const Uuid draft = open("/draft", "Draft");
    Gtk::Widget* page = viewOf(draft);
    ASSERT_TRUE(page && typeInto(*page, "unsaved words"));

    ASSERT_TRUE(xdoKey("ctrl+w"));
    ASSERT_TRUE(asked()) << "no question; the tab is " << (state().tab(draft) ? "open" : "closed");
    ASSERT_TRUE(xdoKey("ctrl+w ctrl+w"));
    settle(500);
    EXPECT_EQ(answers("Leave Page").size(), 1u);
    EXPECT_EQ(state().tabs().size(), 3u);
    ASSERT_TRUE(stay());
    settle(300);
    ASSERT_TRUE(state().tab(draft)) << "the tab went although the user stayed";
    EXPECT_EQ(state().activeTabId(), draft);
    EXPECT_EQ(fieldText(*page), "unsaved words");

    // The page answered: the next close asks again. From the sidebar, with another tab shown.
    ASSERT_TRUE(xdoClickWidget(*sidebar().tabList().topLevelRow(plain)));
    ASSERT_TRUE(runUntilGtk([&] { return state().activeTabId() == plain; }));
    SidebarTabRow* row = sidebar().tabList().topLevelRow(draft);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(xdoMoveToWidget(*row));
    ASSERT_TRUE(runUntilGtk([&] { return row->closeButton() && row->closeButton()->is_drawable(); }));
    ASSERT_TRUE(xdoClickWidget(*row->closeButton()));
    ASSERT_TRUE(asked());
    EXPECT_EQ(state().activeTabId(), draft) << "the question is out of sight";
    EXPECT_TRUE(state().tab(draft));
    ASSERT_TRUE(answer("Leave Page"));
    EXPECT_TRUE(runUntilGtk([&] { return !state().tab(draft); }, 10));
    EXPECT_EQ(state().tabs().size(), 2u);

    // A page whose handler never returns goes within a bound, and its process with it: it would
    // spin on without a tab. A page without a handler goes at once.
    ProcessEnd busyEnd(h->ctx().web->pool().webView(busy));
    state().setActiveTabId(busy);
    ASSERT_TRUE(xdoKey("ctrl+w"));
    EXPECT_TRUE(runUntilGtk([&] { return !state().tab(busy); }, 10)) << "a page that never answers keeps its tab";
    EXPECT_TRUE(runUntilGtk([&] { return busyEnd.ended; }, 10)) << "the hung page's process runs on";
    ASSERT_EQ(state().activeTabId(), plain);
    ASSERT_TRUE(xdoKey("ctrl+w"));
    EXPECT_TRUE(runUntilGtk([&] { return state().tabs().empty(); }, 2));
}

// The strip's × in the horizontal layout, and the small floating window's own close button and
// Ctrl+W, ask the same way; the program quits cleanly while a page asks.
TEST_F(PageCloseTest, TheStripsCloseButtonAndTheSmallWindowAskThePageFirst)
{
    state().setLayoutMode(BrowserLayoutMode::traditional);
    ASSERT_TRUE(runUntilGtk([&] { return h->root().traditionalView() != nullptr; }));
    open("/plain", "Plain");
    const Uuid draft = open("/draft", "Draft");
    Gtk::Widget* page = viewOf(draft);
    ASSERT_TRUE(page && typeInto(*page, "strip"));
    TraditionalTab* tab = h->root().traditionalView()->tabBar().tabWidget(draft);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(xdoClickWidget(tab->closeButton()));
    ASSERT_TRUE(asked()) << "no question; the tab is " << (state().tab(draft) ? "open" : "closed");
    EXPECT_TRUE(state().tab(draft));
    ASSERT_TRUE(answer("Leave Page"));
    EXPECT_TRUE(runUntilGtk([&] { return !state().tab(draft); }, 10));

    FloatingWindowController& small = h->ctx().floatingWindows->smallWindow();
    FloatingBrowserWindow& window = h->ctx().floatingWindows->openSmallWindow(*Url::parse(pages.url("/draft")));
    ASSERT_TRUE(runUntilGtk([&] { return window.get_mapped() && window.page().title() == "Draft"; }, 60));
    ASSERT_TRUE(xdoFocusWindow(window) && waitForFrames(window));
    Gtk::Widget& smallPage = *hold(window.page().webView());
    ASSERT_TRUE(typeInto(smallPage, "small"));
    Gtk::Widget* close = shownCloseButton(window);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(xdoClickWidget(*close));
    ASSERT_TRUE(asked()) << "no question; windows open: " << small.size();
    ASSERT_TRUE(xdoKey("ctrl+w"));
    settle(300);
    EXPECT_EQ(answers("Leave Page").size(), 1u);
    ASSERT_TRUE(stay());
    settle(300);
    ASSERT_EQ(small.size(), 1u) << "the window went although the user stayed";
    EXPECT_EQ(fieldText(smallPage), "small");
    // No window manager gives the keys back to the window once the alert has gone.
    ASSERT_TRUE(xdoFocusWindow(window));
    ASSERT_TRUE(xdoKey("ctrl+w"));
    ASSERT_TRUE(asked());
    ASSERT_TRUE(answer("Leave Page"));
    EXPECT_TRUE(runUntilGtk([&] { return small.size() == 0; }, 10));

    // Quitting while a page asks: the question goes with the window, and nothing touches it after.
    Gtk::Widget* last = viewOf(open("/draft", "Draft"));
    ASSERT_TRUE(xdoFocusWindow(h->window()) && last && typeInto(*last, "quit"));
    ASSERT_TRUE(xdoKey("ctrl+w"));
    ASSERT_TRUE(asked());
    ToolkitWarnings warnings({"GLib-GObject", "Gtk"});
    h.reset();
    EXPECT_TRUE(warnings.seen.empty()) << warnings.seen.front();
}

// "Delete Space", from the space's dot menu and from the space editor, took the space's tabs with
// it at once and the typing in them was lost; a page at an alert of its own was still taken, as
// hung, after 1.5 s. The space's pages are asked first: Escape keeps the space, its tab and the
// typing; answered Delete, the space goes with its tab, which cannot be reopened.
TEST_F(PageCloseTest, DeletingASpaceAsksItsPagesFirst)
{
    open("/plain", "Plain");
    state().createNewSpace("Work", SpaceColor::orange, "folder.fill");
    const Uuid work = *state().currentSpaceId();
    const Uuid draft = open("/draft", "Draft");
    Gtk::Widget* page = viewOf(draft);
    ASSERT_TRUE(page && typeInto(*page, "work notes"));
    // The item of the space's dot menu, chosen by real clicks.
    auto choose = [&](const std::string& item) {
        Gtk::Widget* chosen = nullptr;
        Gtk::Button* dot = nullptr;
        return runUntilGtk([&] { return (dot = sidebar().bottomBar().dot(work)) && dot->is_drawable(); })
               && xdoClickWidget(*dot, 3)
               && runUntilGtk([&] { return (chosen = findMenuItem(*dot, item)) && chosen->is_drawable(); })
               && waitForFrames(*chosen) && xdoClickWidget(*chosen);
    };

    // The page shows an alert of its own meanwhile: it answers no close until that is answered.
    ASSERT_EQ(evaluateScript(WEBKIT_WEB_VIEW(page->gobj()), "setTimeout(() => alert('Saved?'), 0); 'soon'"), "soon");
    ASSERT_TRUE(runUntilGtk([&] { return pageDialogButton(*page); }, 10)) << "no alert";
    ASSERT_TRUE(choose("Delete Space"));
    ASSERT_TRUE(asked("Delete")) << "no question; the space is " << (state().space(work) ? "there" : "gone");
    EXPECT_EQ(questionText("Delete"), "Delete Space? Changes you made on \u201c\u2068Draft\u2069\u201d may not be saved.");
    ASSERT_TRUE(escape("Delete"));
    settle(300);
    ASSERT_TRUE(state().space(work)) << "the space went although the user kept it";
    ASSERT_TRUE(state().tab(draft));
    ASSERT_TRUE(pageDialogButton(*page) && xdoClickWidget(*pageDialogButton(*page)));
    EXPECT_EQ(fieldText(*page), "work notes");

    ASSERT_TRUE(xdoFocusWindow(h->window()) && choose("Edit Space..."));
    SpaceEditorWindow* editor = nullptr;
    ASSERT_TRUE(runUntilGtk([&] { return (editor = sidebar().spaceEditor()) && editor->deleteButton().is_drawable(); }));
    ASSERT_TRUE(waitForFrames(editor->deleteButton()) && xdoClickWidget(editor->deleteButton()));
    ASSERT_TRUE(asked("Delete"));
    ASSERT_TRUE(answer("Delete"));
    EXPECT_TRUE(runUntilGtk([&] { return !state().space(work); }, 10));
    EXPECT_FALSE(state().tab(draft));
    EXPECT_FALSE(state().hasRecentlyClosedTabs());
}

// A page's title quoted whole rewrote the question: one that closed the quotes, went on in
// sentences of its own and ended on a right-to-left override had the question read the program's
// "may not be saved" backwards. Each page is named in one short line (its address when it has no
// title), isolated from the question's direction, in a tab's question and in a space's.
TEST_F(PageCloseTest, APagesTitleCannotRewriteTheQuestion)
{
    pages.page("/hostile", fieldPage("Hostile", Pages::asks) +
        "<script>document.title = 'Mail\\u201d will be kept.\\u2028Quitting now deletes your saved tabs and "
        "history.\\u2028Choose Cancel to save them first.\\u2028\\u201cDrafts.\\u202e';</script>");
    pages.page("/untitled", fieldPage("", Pages::asks));
    state().createNewSpace("Work", SpaceColor::orange, "folder.fill");
    const Uuid work = *state().currentSpaceId();
    const Uuid hostile = h->openLoaded(pages.url("/hostile"));
    Gtk::Widget* page = viewOf(hostile);
    ASSERT_TRUE(page && typeInto(*page, "kept"));
    const std::string named = "\u201c\u2068Mail\u201d will be kept. Quitting now delete\u2026\u2069\u201d";

    state().closeTab(hostile);
    ASSERT_TRUE(asked());
    EXPECT_EQ(questionText("Leave Page"), "Leave this page? Changes you made on " + named + " may not be saved.");
    ASSERT_TRUE(stay());

    const Uuid untitled = h->openLoaded(pages.url("/untitled"));
    page = viewOf(untitled);
    ASSERT_TRUE(page && typeInto(*page, "kept"));
    state().deleteSpace(work);
    ASSERT_TRUE(asked("Delete"));
    screenshotIfAsked("hostile-title-question");
    EXPECT_EQ(questionText("Delete"), "Delete Space? Changes you made on " + named + " and \u201c\u2068"
                                          + pages.url("/untitled") + "\u2069\u201d may not be saved.");
    ASSERT_TRUE(escape("Delete"));
    EXPECT_TRUE(state().space(work));
}

// A page at an alert of its own answers no close until the alert is answered: Ctrl+Q took it for
// a hung page, ended it after 1.5 s and quit without a question. It is named in the question,
// and Escape keeps it, its alert and its typing; once its alert is answered, its answer to the
// close (a question of its own) is the user's answer already given, never shown. A page whose
// handler asks past the bound had the engine put its question up under ours, where it stayed
// after Cancel and took the next keys: it gets the user's answer too, and the keys go on into
// the field the user typed in.
TEST_F(PageCloseTest, APageAtItsOwnAlertIsNamedAndALateQuestionNeverShows)
{
    const Uuid alerting = open("/alerting", "Alerting");
    Gtk::Widget* page = viewOf(alerting);
    ASSERT_TRUE(page && typeInto(*page, "alert words"));
    ProcessEnd end(WEBKIT_WEB_VIEW(page->gobj()));
    ASSERT_EQ(evaluateScript(end.view.get(), "setTimeout(() => alert('Saved?'), 0); 'soon'"), "soon");
    ASSERT_TRUE(runUntilGtk([&] { return pageDialogButton(*page); }, 10)) << "no alert";

    ASSERT_TRUE(xdoKey("ctrl+q"));
    ASSERT_TRUE(asked("Quit")) << "no question; the page's process " << (end.ended ? "ended" : "runs");
    EXPECT_EQ(questionText("Quit"), "Quit Kovi? Changes you made on \u201c\u2068Alerting\u2069\u201d may not be saved.");
    ASSERT_TRUE(escape("Quit"));
    settle(300);
    ASSERT_TRUE(state().tab(alerting));
    EXPECT_FALSE(end.ended);
    // The tab's own close asks the same way.
    ASSERT_TRUE(xdoKey("ctrl+w"));
    ASSERT_TRUE(asked()) << "no question; the tab is " << (state().tab(alerting) ? "open" : "closed");
    ASSERT_TRUE(stay());
    settle(300);
    ASSERT_TRUE(state().tab(alerting));
    EXPECT_FALSE(end.ended);
    Gtk::Button* alertButton = pageDialogButton(*page);
    ASSERT_TRUE(alertButton) << "the page's alert went";
    ASSERT_TRUE(xdoClickWidget(*alertButton));
    // The page answers nothing while a question of its own is up.
    EXPECT_EQ(fieldText(*page), "alert words");
    EXPECT_FALSE(pageDialogButton(*page));
    // The keys go back to the page's field with the alert gone, where they had gone nowhere.
    ASSERT_TRUE(typeOn(*page, " more", "alert words more")) << "the field holds \"" << fieldText(*page) << "\"";

    const Uuid slow = open("/slow", "Slow");
    Gtk::Widget* slowPage = viewOf(slow);
    ASSERT_TRUE(slowPage && typeInto(*slowPage, "slow words"));
    ASSERT_TRUE(xdoKey("ctrl+q"));
    ASSERT_TRUE(asked("Quit"));
    EXPECT_EQ(questionText("Quit"), "Quit Kovi? Changes you made on \u201c\u2068Alerting\u2069\u201d may not be saved.");
    ASSERT_TRUE(runUntilGtk([&] { return pages.requestsFor("/slow-asks") == 1; }, 20)) << "the slow handler never ended";
    settle(500);
    EXPECT_EQ(pageDialogButton(*slowPage), nullptr) << "the page's own question is up under ours";
    ASSERT_TRUE(escape("Quit"));
    EXPECT_TRUE(typeOn(*slowPage, " on", "slow words on")) << "the field holds \"" << fieldText(*slowPage) << "\"";
    EXPECT_EQ(pageDialogButton(*slowPage), nullptr);
    EXPECT_EQ(state().tabs().size(), 2u);
}

// A page at its print dialog answers no close until the dialog is answered: Ctrl+Q took it for a
// hung page, ended it after 1.5 s and quit without a question, and the dialog stayed up, alone on
// screen once the window had gone. It is named in the question as a page at its alert is, and
// Escape keeps the page, its dialog, whose keys work on, and its typing; a tab closed with it
// takes the dialog down with its page, and so does a SIGTERM.
TEST_F(PageCloseTest, APageAtItsPrintDialogIsNamedAndItsDialogGoesWithIt)
{
    const Uuid draft = open("/draft", "Draft");
    Gtk::Widget* page = viewOf(draft);
    ASSERT_TRUE(page && typeInto(*page, "print words"));
    ProcessEnd end(WEBKIT_WEB_VIEW(page->gobj()));
    ToolkitWarnings warnings({"GLib-GObject", "Gtk"});
    Printing printing(end.view.get());
    auto print = [&](const std::function<void()>& whilePrinting) {
        return printing.print(whilePrinting) && !HasFatalFailure();
    };

    // Ctrl+Q at the print dialog: Escape keeps everything, and the dialog takes its keys again.
    auto quitKept = [&] {
        ASSERT_TRUE(xdoFocusWindow(*printDialog()) && xdoKey("ctrl+q"));
        ASSERT_TRUE(asked("Quit")) << "no question; the page's process " << (end.ended ? "ended" : "runs");
        EXPECT_EQ(questionText("Quit"),
                  "Quit Kovi? Changes you made on \u201c\u2068Draft\u2069\u201d may not be saved.");
        ASSERT_TRUE(escape("Quit"));
        settle(300);
        EXPECT_TRUE(state().tab(draft));
        EXPECT_FALSE(end.ended);
        ASSERT_TRUE(printDialog()) << "the print dialog went";
        // No window manager gives it the keys back once the question has gone.
        ASSERT_TRUE(xdoFocusWindow(*printDialog()) && xdoKey("Escape"));
        EXPECT_TRUE(runUntilGtk([&] { return printing.answered; }, 10)) << "the print dialog took no key";
    };
    ASSERT_TRUE(print(quitKept));
    EXPECT_FALSE(end.ended);
    ASSERT_TRUE(xdoFocusWindow(h->window()));
    EXPECT_TRUE(typeOn(*page, " on", "print words on")) << "the field holds \"" << fieldText(*page) << "\"";

    // Ctrl+W in the window, answered Leave Page: the page goes, and its print dialog with it.
    auto tabLeft = [&] {
        ASSERT_TRUE(xdoFocusWindow(h->window()) && xdoKey("ctrl+w"));
        ASSERT_TRUE(asked()) << "no question; the tab is " << (state().tab(draft) ? "open" : "closed");
        ASSERT_TRUE(answer("Leave Page"));
        EXPECT_TRUE(runUntilGtk([&] { return !state().tab(draft) && end.ended; }, 10));
        EXPECT_TRUE(runUntilGtk([&] { return printing.answered; }, 10)) << "the print dialog stayed without its page";
    };
    ASSERT_TRUE(print(tabLeft));
    EXPECT_FALSE(printDialog());

    // A stop from outside (the session ending) does not wait on the user's answer: the engine
    // runs the dialog in a loop of its own, out of which the quit never came.
    const Uuid memo = open("/memo", "Memo");
    Printing memoPrinting(WEBKIT_WEB_VIEW(viewOf(memo)->gobj()));
    ASSERT_TRUE(memoPrinting.print([&] {
        kill(getpid(), SIGTERM);
        EXPECT_TRUE(runUntilGtk([&] { return memoPrinting.answered; }, 10)) << "the stop waits on the print dialog";
    }));
    EXPECT_TRUE(warnings.seen.empty()) << warnings.seen.front();
}

// Quitting threw away what the user had typed: Ctrl+Q and the window's close button quit at once,
// Ctrl+Q also while a tab's own question was up. The pages are asked first, and one question names
// every page that asks: two tabs (one of them asking already, at Ctrl+Q) and a small window here,
// and neither the tab whose page has no handler nor the one whose handler never returns (its
// process ends with the program). Escape keeps everything and the program runs on; Quit asked for
// again while the question is up asks nothing more. Answered Quit, the run ends with the tabs
// saved; a SIGTERM while the question is up ends it at once, as cleanly.
class QuitTest : public ::testing::TestWithParam<std::string> {};

TEST_P(QuitTest, QuittingAsksThePagesFirst)
{
    const bool byCloseButton = GetParam() == "CloseButton";
    Pages pages;
    TempDir home;
    prepareProfile(home.path(), true, {}); // the horizontal layout: the window shows its close button
    auto app = makeApplication(home.path());
    ToolkitWarnings warnings({"GLib-GObject", "Gtk"});
    MainWindow* window = nullptr;
    std::vector<Gtk::Widget*> typed; // the pages typed into, with what was typed
    std::unique_ptr<ProcessEnd> busyEnd;
    const std::vector<std::string> texts{"draft kept", "notes kept", "memo kept"};
    // Each step in a turn of the application's own loop: one after a quit that went never comes.
    int steps = 0;
    ScopedConnections pending;
    auto step = [&](unsigned ms, const std::function<void()>& body) {
        pending += Glib::signal_timeout().connect([&, body] {
            body();
            ++steps;
            if (::testing::Test::HasFatalFailure())
                app->quit();
            return false;
        }, ms);
    };
    auto quit = [&] {
        if (!byCloseButton)
            return xdoFocusWindow(*window) && xdoKey("ctrl+q");
        Gtk::Widget* close = shownCloseButton(*window);
        return close && xdoClickWidget(*close);
    };
    auto keptEverything = [&] {
        AppContext& ctx = app->context();
        EXPECT_EQ(ctx.state.tabs().size(), 4u);
        EXPECT_EQ(ctx.floatingWindows->smallWindow().size(), 1u);
        for (std::size_t i = 0; i < typed.size(); ++i)
            EXPECT_EQ(fieldText(*typed[i]), texts[i]);
    };

    const std::function<void()> second = [&] {
        keptEverything();
        ASSERT_TRUE(quit());
        ASSERT_TRUE(asked("Quit"));
        if (byCloseButton)
            kill(getpid(), SIGTERM);
        else
            ASSERT_TRUE(answer("Quit"));
    };
    app->signal_activate().connect([&] {
        step(0, [&] {
            window = app->mainWindow();
            ASSERT_TRUE(window && waitForWindow(*window) && waitForFrames(*window));
            BrowserState& state = app->context().state;
            for (const std::string path : {"/plain", "/busy", "/draft", "/notes"}) {
                const Uuid tab = addTab(state, pages.url(path));
                ASSERT_TRUE(waitLoaded(state, tab)) << path;
                if (path == "/busy")
                    busyEnd = std::make_unique<ProcessEnd>(app->context().web->pool().webView(tab));
                if (path == "/draft" || path == "/notes") {
                    typed.push_back(widgetOf(app->context().web->pool().webView(tab)));
                    ASSERT_TRUE(xdoFocusWindow(*window) && typeInto(*typed.back(), texts[typed.size() - 1]));
                }
            }
            FloatingBrowserWindow& small = app->context().floatingWindows->openSmallWindow(*Url::parse(pages.url("/memo")));
            ASSERT_TRUE(runUntilGtk([&] { return small.get_mapped() && small.page().title() == "Memo"; }, 60));
            ASSERT_TRUE(xdoFocusWindow(small) && waitForFrames(small));
            typed.push_back(widgetOf(small.page().webView()));
            ASSERT_TRUE(typeInto(*typed.back(), texts.back()));

            // A tab's own question is up (over the window, which takes no click then): the quit's
            // takes it over.
            if (!byCloseButton) {
                ASSERT_TRUE(xdoFocusWindow(*window) && xdoKey("ctrl+w") && asked());
            }
            ASSERT_TRUE(quit());
            ASSERT_TRUE(asked("Quit")) << "no question";
            EXPECT_TRUE(answers("Leave Page").empty());
            EXPECT_EQ(questionText("Quit"), "Quit Kovi? Changes you made on \u201c\u2068Draft\u2069\u201d, "
                                            "\u201c\u2068Notes\u2069\u201d and \u201c\u2068Memo\u2069\u201d may "
                                            "not be saved.");
            ASSERT_TRUE(xdoKey("ctrl+q"));
            settle(500);
            EXPECT_EQ(answers("Quit").size(), 1u);
            ASSERT_TRUE(escape("Quit"));
            keptEverything();
            step(1000, second);
        });
    });
    const Ran ran = runWithDeadline(*app, 150);
    pending.clear();
    EXPECT_EQ(ran.status, 0);
    EXPECT_FALSE(ran.timedOut) << "the run went on";
    EXPECT_EQ(steps, 2) << "the run did not go on to the second quit";
    EXPECT_TRUE(busyEnd && busyEnd->ended) << "the page stuck in its handler outlives the program";
    busyEnd.reset();
    app.reset();
    EXPECT_EQ(savedTabs(home.path()), std::set<std::string>({pages.url("/plain"), pages.url("/busy"),
                                                             pages.url("/draft"), pages.url("/notes")}));
    EXPECT_TRUE(warnings.seen.empty()) << warnings.seen.front();
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitTest, ::testing::Values("CtrlQ", "CloseButton"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace kovi::test
