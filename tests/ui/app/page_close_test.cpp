// Closing a tab or a small window asks its page first, in the real window with real keys and
// clicks: a page holding the user's typing keeps its tab until the user answers its question.
#include "app_fixture.h"
#include "core/support/gobject_ptr.h"
#include "support/loopback_server.h"
#include "support/web_script.h"

#include "ui/layouts/content_view.h"
#include "ui/layouts/sidebar_dock.h"
#include "ui/layouts/traditional_browser_view.h"
#include "ui/layouts/traditional_tab.h"
#include "ui/sidebar/sidebar_rows.h"
#include "ui/sidebar/sidebar_view.h"
#include "ui/web/web_content.h"
#include "ui/windows/floating_windows.h"

#include <gtkmm/windowcontrols.h>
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

class PageCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto page = [&](const char* path, const std::string& body) {
            server.on(path, LoopbackServer::Reply{200, body, "text/html"});
        };
        // Typing arms the page's question (the engine asks only after the user has acted on it).
        // Its handler takes a moment before it asks, as any does on a busy machine: the engine
        // gives up waiting for a page 50 ms after asking it to close.
        page("/draft", fieldPage("Draft", "window.onbeforeunload = e => { const t = Date.now(); "
                                          "while (Date.now() - t < 200) {} e.preventDefault(); e.returnValue = ''; };"));
        page("/busy", fieldPage("Busy", "") + "<script>window.onbeforeunload = () => { for (;;) {} };</script>");
        page("/plain", fieldPage("Plain", ""));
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
    Uuid open(const std::string& path, const std::string& title) { return h->openLoaded(server.url(path), title); }
    // The page's view, held by the test so that it can be looked at after its tab or window went.
    Gtk::Widget* hold(WebKitWebView* view)
    {
        if (!view)
            return nullptr;
        held.push_back(GObjectPtr<WebKitWebView>::ref(view));
        return Glib::wrap(GTK_WIDGET(view));
    }
    Gtk::Widget* viewOf(const Uuid& tab) { return hold(h->ctx().web->pool().webView(tab)); }
    // Clicks into the page's field and types; false unless the page holds the text.
    bool typeInto(Gtk::Widget& page, const std::string& text)
    {
        auto* view = WEBKIT_WEB_VIEW(page.gobj());
        return xdoClickWidget(page)
               && runUntilGtk([&] { return evaluateScript(view, "document.activeElement === f") == "true"; }, 10)
               && xdoType(text) && runUntilGtk([&] { return evaluateScript(view, "f.value") == text; }, 10);
    }
    std::string fieldText(Gtk::Widget& page) { return evaluateScript(WEBKIT_WEB_VIEW(page.gobj()), "f.value"); }
    // The buttons of the leave-page questions on screen.
    static std::vector<Gtk::Button*> answers(const std::string& label)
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
    static bool asked()
    {
        return runUntilGtk([&] { return answers("Leave Page").size() == 1; }, 10)
               && waitForFrames(*answers("Leave Page").front());
    }
    // Answers the question with a real click.
    static bool answer(const std::string& label)
    {
        auto buttons = answers(label);
        return buttons.size() == 1 && xdoClickWidget(*buttons.front());
    }
    static bool stay()
    {
        return answer("Stay on Page") && runUntilGtk([&] { return answers("Leave Page").empty(); }, 10);
    }

    TempDir dir;
    LoopbackServer server;
    std::unique_ptr<AppHarness> h;
    std::vector<GObjectPtr<WebKitWebView>> held; // let go before the application
};

// Ctrl+W closed the tab at once and the typing was lost; a second Ctrl+W while the page asked
// must neither ask again nor close another tab. A tab closed from the sidebar while another is
// shown comes to the front with its question. A page whose handler never returns, and one
// without a handler, still close.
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
    auto* sidebar = dynamic_cast<SidebarView*>(h->root().contentView()->dock().sidebarWidget());
    ASSERT_NE(sidebar, nullptr);
    ASSERT_TRUE(xdoClickWidget(*sidebar->tabList().topLevelRow(plain)));
    ASSERT_TRUE(runUntilGtk([&] { return state().activeTabId() == plain; }));
    SidebarTabRow* row = sidebar->tabList().topLevelRow(draft);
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
    bool busyEnded = false;
    Gtk::Widget* busyPage = viewOf(busy);
    g_signal_connect(busyPage->gobj(), "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, int, gpointer ended) { *static_cast<bool*>(ended) = true; }),
                     &busyEnded);
    state().setActiveTabId(busy);
    ASSERT_TRUE(xdoKey("ctrl+w"));
    EXPECT_TRUE(runUntilGtk([&] { return !state().tab(busy); }, 10)) << "a page that never answers keeps its tab";
    EXPECT_TRUE(runUntilGtk([&] { return busyEnded; }, 10)) << "the hung page's process runs on";
    g_signal_handlers_disconnect_by_data(busyPage->gobj(), &busyEnded);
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
    FloatingBrowserWindow& window = h->ctx().floatingWindows->openSmallWindow(*Url::parse(server.url("/draft")));
    ASSERT_TRUE(runUntilGtk([&] { return window.get_mapped() && window.page().title() == "Draft"; }, 60));
    ASSERT_TRUE(xdoFocusWindow(window) && waitForFrames(window));
    Gtk::Widget& smallPage = *hold(window.page().webView());
    ASSERT_TRUE(typeInto(smallPage, "small"));
    Gtk::Button* close = findWidget<Gtk::Button>(window, [](Gtk::Button& b) {
        return b.has_css_class("close") && b.get_ancestor(Gtk::WindowControls::get_type()) && b.is_drawable();
    });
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
    std::vector<std::string> warnings;
    const auto keep = +[](const gchar*, GLogLevelFlags, const gchar* message, gpointer seen) {
        static_cast<std::vector<std::string>*>(seen)->push_back(message);
    };
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL);
    const guint objectLog = g_log_set_handler("GLib-GObject", levels, keep, &warnings);
    const guint toolkitLog = g_log_set_handler("Gtk", levels, keep, &warnings);
    h.reset();
    g_log_remove_handler("GLib-GObject", objectLog);
    g_log_remove_handler("Gtk", toolkitLog);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

} // namespace
} // namespace kovi::test
