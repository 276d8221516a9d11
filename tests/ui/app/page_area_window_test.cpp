// Pages in the real browser window: what the page area shows after fast tab changes, what many
// tab switches cost the process, and what the window names for pages opened from a page.
#include "app_fixture.h"
#include "support/loopback_server.h"

#include "core/support/files.h"
#include "core/web/navigation_policy.h"
#include "ui/layouts/content_view.h"
#include "ui/layouts/sidebar_dock.h"
#include "ui/sidebar/bottom_bar.h"
#include "ui/sidebar/sidebar_view.h"
#include "ui/web/web_view_container.h"
#include "ui/web/web_view_representable.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace kovi::test {
namespace {

std::string colouredPage(const std::string& title, const std::string& colour)
{
    return "<html><head><title>" + title + "</title></head><body style='margin:0;background:" + colour +
           "'></body></html>";
}

class PageAreaWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.on("/red", LoopbackServer::Reply{200, colouredPage("Red", "#ff0000"), "text/html"});
        m_server.on("/blue", LoopbackServer::Reply{200, colouredPage("Blue", "#0000ff"), "text/html"});
        m_harness = std::make_unique<AppHarness>(m_dir.path(), std::nullopt, false, defaultViewSlots());
        ASSERT_TRUE(m_harness->showBrowser());
    }
    void TearDown() override { m_harness.reset(); }

    BrowserState& state() { return m_harness->ctx().state; }
    ContentView& content() { return *m_harness->root().contentView(); }

    // The colour on screen in the middle of the page area, as 0xRRGGBB (-1 when unknown).
    long pageColour()
    {
        Gtk::Widget* page = content().pageArea().shownPage();
        int x = 0, y = 0;
        if (!page || !widgetCenter(*page, x, y))
            return -1;
        return screenColourAt(m_dir.path() + "/screen.png", x, y);
    }
    bool showsColour(long colour, double seconds = 15)
    {
        // The screen capture stops the program for a moment: let it draw between captures.
        long seen = -1;
        const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * 1e6);
        bool ok = false;
        while (!ok && g_get_monotonic_time() < deadline) {
            settle(250);
            ok = (seen = pageColour()) == colour;
        }
        if (!ok)
            ADD_FAILURE() << std::hex << "the page area shows " << seen << ", not " << colour;
        return ok;
    }

    TempDir m_dir;
    LoopbackServer m_server;
    std::unique_ptr<AppHarness> m_harness;
};

// Bug: a tab added and then closed, or left and shown again, before the window drew a frame
// (Ctrl+T, an address, Return and Ctrl+W with no pause) took the page behind it out of the window
// and put it back at once, and the engine then drew nothing there until the tab was left and
// shown again: the page area stayed empty.
TEST_F(PageAreaWindowTest, APageShownAgainBeforeTheNextFrameIsDrawn)
{
    const Uuid red = m_harness->openTab(m_server.url("/red"));
    ASSERT_TRUE(m_harness->waitLoaded(red, "Red"));
    ASSERT_TRUE(showsColour(0xff0000));
    for (bool closeIt : {false, true}) {
        SCOPED_TRACE(closeIt ? "closed" : "left");
        const Uuid blue = m_harness->openTab(m_server.url("/blue"));
        if (closeIt)
            state().removeTab(blue);
        else
            state().setActiveTabId(red);
        EXPECT_TRUE(showsColour(0xff0000));
        if (!closeIt)
            state().removeTab(blue);
    }
}

// Bug: each switch to a tab put its page back into the window, and the engine took new picture
// buffers for it every time, never given back while the tab was open: 3–6 MB per switch.
TEST_F(PageAreaWindowTest, ManyTabSwitchesDoNotGrowTheProcess)
{
    const std::vector<std::pair<std::string, std::string>> pages{{"/red", "Red"}, {"/blue", "Blue"}};
    std::vector<Uuid> tabs;
    for (const auto& [path, title] : pages) {
        tabs.push_back(m_harness->openTab(m_server.url(path)));
        ASSERT_TRUE(m_harness->waitLoaded(tabs.back(), title));
    }
    auto sharedKb = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("RssShmem:", 0) == 0)
                return std::stol(line.substr(9));
        }
        return -1L;
    };
    auto switchTabs = [&](int times) {
        for (int i = 0; i < times; ++i) {
            state().setActiveTabId(tabs[static_cast<std::size_t>(i) % tabs.size()]);
            settle(150); // the page draws again
        }
    };
    switchTabs(6);
    const long before = sharedKb();
    ASSERT_GE(before, 0);
    switchTabs(40);
    const long grown = sharedKb() - before;
    // A page's pictures take about 3 MB at this window size; 40 switches used to add over 100 MB.
    EXPECT_LT(grown, 24 * 1024) << "grew by " << grown << " KB";
}

// Bug: each tab opened and closed left its page behind (about 28 KB a time, with everything the
// page held): the toolkit kept a reference to the hidden page for its deferred focus move, and lost
// it when the page's view went in the same frame.
TEST_F(PageAreaWindowTest, AClosedTabsPageAndViewAreFreed)
{
    for (int round = 0; round < 2; ++round) {
        const Uuid tab = m_harness->openTab(m_server.url(round ? "/red" : "/blue"));
        ASSERT_TRUE(m_harness->waitLoaded(tab));
        Gtk::Widget* shown = content().pageArea().shownPage();
        auto* container = dynamic_cast<WebViewContainer*>(shown);
        ASSERT_NE(container, nullptr);
        GObject* page = G_OBJECT(container->gobj());
        GObject* view = G_OBJECT(container->page().webView());
        ASSERT_NE(view, nullptr);
        g_object_add_weak_pointer(page, reinterpret_cast<gpointer*>(&page));
        g_object_add_weak_pointer(view, reinterpret_cast<gpointer*>(&view));
        // The keys are on the page, as after following a link.
        ASSERT_TRUE(runUntilGtk([&] { return gtk_widget_grab_focus(GTK_WIDGET(view)) && gtk_widget_has_focus(GTK_WIDGET(view)); }));
        state().removeTab(tab);
        EXPECT_TRUE(runUntilGtk([&] { return !page && !view; })) << "round " << round;
        if (page)
            g_object_remove_weak_pointer(page, reinterpret_cast<gpointer*>(&page));
        if (view)
            g_object_remove_weak_pointer(view, reinterpret_cast<gpointer*>(&view));
    }
}

// Regression: a page made by another page (a blob: address) opened in a new tab under the
// address field's placeholder, as if there were no page; a new tab a server sent on to a data:
// address said "Not allowed to use restricted network port" and kept the data: address, whose
// page Try Again then showed; one sent on to a file: address said the page had stopped
// responding (the engine ends its process).
TEST_F(PageAreaWindowTest, NewTabsNameTheirPageAndWhyOneWasRefused)
{
    const std::string file = m_dir.path() + "/local.html";
    ASSERT_TRUE(files::writeAtomically(file, colouredPage("Local", "#00ff00")));
    // Rows of 50 pixels from the top: links to new windows.
    m_server.on("/opener", LoopbackServer::Reply{200,
        "<html><head><title>Opener</title><style>body { margin: 0 } a { display: block; height: 50px }</style>"
        "</head><body><a id=made target=_blank>made</a>"
        "<a target=_blank href='/todata'>data</a><a target=_blank href='/tofile'>file</a><script>"
        "document.getElementById('made').href = URL.createObjectURL("
        "  new Blob(['<title>Made here</title>made'], { type: 'text/html' }));</script></body></html>",
        "text/html"});
    m_server.on("/todata", LoopbackServer::Reply{302, "", "text/plain",
                                                 {{"Location", "data:text/html,<title>Refused</title>refused"}}});
    m_server.on("/tofile", LoopbackServer::Reply{302, "", "text/plain", {{"Location", "file://" + file}}});
    const Uuid opener = m_harness->openLoaded(m_server.url("/opener"), "Opener");
    // The user clicks a row of the opener; the tab it opens is the active one.
    auto openFromRow = [&](int row) -> std::optional<Uuid> {
        state().setActiveTabId(opener);
        auto* shown = dynamic_cast<WebViewContainer*>(content().pageArea().shownPage());
        if (!shown || shown->tabId() != opener)
            return std::nullopt;
        const std::size_t before = state().tabs().size();
        Gtk::Widget* view = Glib::wrap(GTK_WIDGET(shown->page().webView()));
        if (!xdoClickWidget(*view, 1, 100, row * 50 + 25)
            || !runUntilGtk([&] { return state().tabs().size() == before + 1; }))
            return std::nullopt;
        return state().activeTabId();
    };
    auto shownContainer = [&](const Uuid& id) {
        auto* shown = dynamic_cast<WebViewContainer*>(content().pageArea().shownPage());
        return shown && shown->tabId() == id ? shown : nullptr;
    };

    const auto made = openFromRow(0);
    ASSERT_TRUE(made);
    ASSERT_TRUE(m_harness->waitLoaded(*made, "Made here"));
    EXPECT_EQ(state().tab(*made)->url.schemeLowercased(), "blob");
    auto* host = findWidget<Gtk::Label>(m_harness->window(), [](Gtk::Label& label) {
        return label.has_css_class("sidebar-address-host") && label.get_mapped();
    });
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(runUntilGtk([&] { return host->get_text() == "127.0.0.1"; }, 10)) << host->get_text();

    auto showsRefusal = [&](const Uuid& id) {
        return runUntilGtk([&] { auto* shown = shownContainer(id); return shown && shown->isErrorShown(); })
               && shownContainer(id)->errorMessage() == NavigationPolicy::refusedAddressDescription();
    };
    std::vector<Uuid> refused;
    for (const auto& [row, path] : {std::pair{1, "/todata"}, std::pair{2, "/tofile"}}) {
        SCOPED_TRACE(path);
        const auto id = openFromRow(row);
        ASSERT_TRUE(id);
        EXPECT_TRUE(showsRefusal(*id)) << (shownContainer(*id) ? shownContainer(*id)->errorMessage() : "");
        EXPECT_EQ(state().tab(*id)->url.string(), m_server.url(path)) << "the address asked for stays";
        refused.push_back(*id);
    }
    // Try Again asks the server again, and is refused again: the refused page never shows.
    const Uuid toData = refused.front();
    state().setActiveTabId(toData);
    ASSERT_TRUE(showsRefusal(toData));
    auto asked = [&] {
        const auto requests = m_server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/todata"; });
    };
    shownContainer(toData)->tryAgain();
    EXPECT_TRUE(runUntilGtk([&] { return asked() == 2; }));
    EXPECT_TRUE(showsRefusal(toData));
    EXPECT_NE(state().tab(toData)->title, "Refused");
}

// Bug: a page's new tab went to the space on screen when it came, not to the page's own: a link
// clicked in one space that opens its tab a moment later (the time a page's script may take)
// opened it in the space the user had gone to meanwhile, where it was shown with that space's
// cookies. It goes to the page's space, as the tab shown there next; the user stays where they went.
TEST_F(PageAreaWindowTest, ATabAPageOpensAfterTheUserLeftItsSpaceGoesToThatSpace)
{
    // The whole page is the link; the tab it opens names the cookies it was sent.
    m_server.on("/later", LoopbackServer::Reply{200,
        "<html><head><title>Later</title><style>body { margin: 0 } div { height: 100vh }</style></head><body>"
        "<div id=go></div><a id=blank target=_blank href='/cookies'></a><script>"
        "go.onclick = () => setTimeout(() => blank.click(), 800);</script></body></html>",
        "text/html", {{"Set-Cookie", "space=home; Path=/"}}});
    m_server.on("/cookies", [](const LoopbackServer::Request& request) {
        const auto cookie = request.headers.find("cookie");
        return LoopbackServer::Reply{200,
            "<title>Cookies: " + (cookie == request.headers.end() ? "none" : cookie->second) + "</title>", "text/html"};
    });
    const Uuid home = *state().currentSpaceId();
    const Uuid opener = m_harness->openLoaded(m_server.url("/later"), "Later");
    state().createNewSpace("Work", SpaceColor::orange, "folder.fill");
    const Uuid work = *state().currentSpaceId();
    const Uuid red = m_harness->openLoaded(m_server.url("/red"), "Red");
    auto& sidebar = *dynamic_cast<SidebarView*>(content().dock().sidebarWidget());
    auto switchTo = [&](const Uuid& space) {
        Gtk::Button* dot = nullptr;
        return runUntilGtk([&] { return (dot = sidebar.bottomBar().dot(space)) && dot->is_drawable(); })
               && xdoClickWidget(*dot) && runUntilGtk([&] { return state().currentSpaceId() == space; });
    };
    ASSERT_TRUE(switchTo(home));
    ASSERT_EQ(state().activeTabId(), opener);
    auto* shown = dynamic_cast<WebViewContainer*>(content().pageArea().shownPage());
    ASSERT_TRUE(shown && shown->tabId() == opener);

    // The click, and at once the other space, before the page opens its tab.
    const std::size_t before = state().tabs().size();
    ASSERT_TRUE(xdoClickWidget(*Glib::wrap(GTK_WIDGET(shown->page().webView())), 1, 100, 100));
    ASSERT_TRUE(switchTo(work));
    // (A machine too slow to switch within the moment opens the tab first, shown in its space.)
    ASSERT_TRUE(runUntilGtk([&] { return state().tabs().size() == before + 1; }, 15)) << "no tab opened";
    std::optional<Tab> opened;
    for (const auto& [id, tab] : state().tabs()) {
        if (id != opener && id != red)
            opened = tab;
    }
    ASSERT_TRUE(opened);
    settle(300);
    EXPECT_EQ(state().currentSpaceId(), work) << "the user was taken to another space";
    EXPECT_EQ(state().activeTabId(), red);
    auto* still = dynamic_cast<WebViewContainer*>(content().pageArea().shownPage());
    EXPECT_TRUE(still && still->tabId() == red);
    ASSERT_EQ(opened->spaceId, home) << "the page's tab went to the space shown";

    // Back in its space, the tab is the one shown, and its page has the space's cookies.
    ASSERT_TRUE(switchTo(home));
    EXPECT_EQ(state().activeTabId(), opened->id);
    EXPECT_TRUE(m_harness->waitLoaded(opened->id, "Cookies: space=home", 30)) << state().tab(opened->id)->title;
}

} // namespace
} // namespace kovi::test
