// The horizontal-tab layout in the real browser window, with pages from a loopback server:
// choosing it at onboarding, keeping it across a restart, switching layouts with the keyboard
// without losing a tab or reloading a page (the strip opening at the active tab), typing
// addresses, and a real drag that is saved.
#include "app_fixture.h"
#include "support/loopback_server.h"
#include "support/test_certificate.h"

#include "ui/layouts/content_view.h"
#include "ui/layouts/onboarding_view.h"
#include "ui/layouts/traditional_browser_view.h"
#include "ui/layouts/traditional_tab.h"
#include "ui/web/web_content.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <webkit/webkit.h>

namespace kovi::test {
namespace {

std::string titledPage(const std::string& title)
{
    return "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
}

class HorizontalWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"one", "two", "three"})
            server.on(std::string("/") + name, LoopbackServer::Reply{200, titledPage(name), "text/html"});
    }
    void start(ViewSlots slots = defaultViewSlots())
    {
        h = std::make_unique<AppHarness>(dir.path(), std::nullopt, false, std::move(slots));
        ASSERT_TRUE(h->showBrowser());
    }
    BrowserState& state() { return h->ctx().state; }
    TraditionalBrowserView* horizontal() { return h->root().traditionalView(); }
    // Opens the page in a new active tab and waits until it has loaded.
    Uuid openLoaded(const std::string& path) { return h->openLoaded(server.url(path), path.substr(1)); }
    // Waits until `widget` is laid out on screen, so a click can find it.
    bool placed(Gtk::Widget& widget)
    {
        return runUntilGtk([&] { return widget.get_mapped() && widget.get_width() > 0; }) &&
               waitForFrames(widget);
    }
    std::size_t requests(const std::string& path)
    {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path == path;
        return n;
    }
    std::vector<std::string> stripTitles()
    {
        std::vector<std::string> titles;
        for (TraditionalTab* tab : horizontal()->tabBar().shownTabs())
            titles.push_back(tab->titleLabel().get_text());
        return titles;
    }

    TempDir dir;
    LoopbackServer server;
    std::unique_ptr<AppHarness> h;
};

TEST_F(HorizontalWindowTest, OnboardingChoiceShowsTheStripAndSurvivesARestart)
{
    h = std::make_unique<AppHarness>(dir.path(), std::nullopt, false, defaultViewSlots());
    h->ctx().auth.continueAsGuest();
    ASSERT_TRUE(xdoFocusWindow(h->window()));
    ASSERT_TRUE(runUntilGtk([&] { return h->root().onboardingView() != nullptr; }));
    OnboardingView* onboarding = h->root().onboardingView();
    ASSERT_TRUE(placed(onboarding->traditionalCard()));
    ASSERT_TRUE(xdoClickWidget(onboarding->traditionalCard()));
    ASSERT_TRUE(runUntilGtk([&] { return onboarding->selectedMode() == BrowserLayoutMode::traditional; }));
    ASSERT_TRUE(xdoClickWidget(onboarding->getStartedButton()));
    ASSERT_TRUE(runUntilGtk([&] { return horizontal() != nullptr; }));
    EXPECT_EQ(h->root().contentView(), nullptr) << "no sidebar layout under the strip";
    EXPECT_TRUE(h->window().windowButtonsVisible());

    const Uuid a = openLoaded("/one"), b = openLoaded("/two"), c = openLoaded("/three");
    state().setActiveTabId(b);
    // A real drag: "one" onto "three" lands between "two" and "three".
    TraditionalTabBar& bar = horizontal()->tabBar();
    ASSERT_TRUE(placed(*bar.tabWidget(a)) && placed(*bar.tabWidget(c)));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(widgetCenter(*bar.tabWidget(a), x0, y0) && widgetCenter(*bar.tabWidget(c), x1, y1));
    xdo({"mousemove", std::to_string(x0), std::to_string(y0)});
    settle(40);
    xdo({"mousedown", "1"});
    for (int i = 1; i <= 12; ++i) {
        settle(25);
        xdo({"mousemove", std::to_string(x0 + (x1 - x0) * i / 12), std::to_string(y0)});
    }
    ASSERT_TRUE(runUntilGtk([&] { return bar.tabWidget(c)->isDragTarget(); })) << "the drag reached three";
    xdo({"mouseup", "1"});
    ASSERT_TRUE(runUntilGtk([&] { return stripTitles() == std::vector<std::string>{"two", "one", "three"}; }))
        << testing::PrintToString(stripTitles());
    screenshotIfAsked("horizontal-window");

    h.reset();
    start();
    ASSERT_NE(horizontal(), nullptr) << "the choice is kept";
    EXPECT_EQ(stripTitles(), (std::vector<std::string>{"two", "one", "three"})) << "the order is saved";
}

TEST_F(HorizontalWindowTest, CtrlShiftLSwitchesBothWaysKeepingTabsPagesAndPanels)
{
    start();
    ASSERT_NE(h->root().contentView(), nullptr);
    // Each page loaded before the next opens: a tab left behind at once may never load.
    const Uuid a = openLoaded("/one"), b = openLoaded("/two");
    WebKitWebView* view = h->ctx().web->pool().webView(b);
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(xdoKey("ctrl+shift+l"));
    ASSERT_TRUE(runUntilGtk([&] { return horizontal() != nullptr; }));
    EXPECT_EQ(state().layoutMode(), BrowserLayoutMode::traditional);
    EXPECT_EQ(stripTitles(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(h->ctx().web->pool().webView(b), view) << "the same page, moved";
    EXPECT_TRUE(gtk_widget_is_ancestor(GTK_WIDGET(view), GTK_WIDGET(horizontal()->gobj())));
    EXPECT_EQ(horizontal()->navigationBar().addressField().get_text().raw(), server.url("/two"));

    // An open panel stays open across a switch (the panel keeps the keyboard, so the switch
    // comes from elsewhere, as from the settings).
    state().setIsHistoryPanelVisible(true);
    state().setLayoutMode(BrowserLayoutMode::vertical);
    ASSERT_NE(h->root().contentView(), nullptr);
    EXPECT_TRUE(h->root().contentView()->panels().historyLayer().isPresented());
    state().setLayoutMode(BrowserLayoutMode::traditional);
    ASSERT_NE(horizontal(), nullptr);
    EXPECT_TRUE(horizontal()->panels().historyLayer().isPresented());
    state().setIsHistoryPanelVisible(false);

    // The other tab's page, then back to the sidebar layout.
    ASSERT_TRUE(placed(*horizontal()->tabBar().tabWidget(a)));
    ASSERT_TRUE(xdoClickWidget(*horizontal()->tabBar().tabWidget(a)));
    ASSERT_TRUE(runUntilGtk([&] { return state().activeTabId() == a; }));
    ASSERT_TRUE(h->waitLoaded(a, "one"));
    WebKitWebView* viewA = h->ctx().web->pool().webView(a);
    ASSERT_TRUE(xdoKey("ctrl+shift+l"));
    ASSERT_TRUE(runUntilGtk([&] { return h->root().contentView() != nullptr; }));
    EXPECT_EQ(horizontal(), nullptr);
    EXPECT_EQ(h->ctx().web->pool().webView(a), viewA);
    EXPECT_TRUE(gtk_widget_is_ancestor(GTK_WIDGET(viewA), GTK_WIDGET(h->root().contentView()->gobj())));
    EXPECT_TRUE(h->window().windowButtonsVisible()) << "the sidebar's row has them";
    // A page loaded again would ask the server within this time.
    settle(300);
    EXPECT_EQ(requests("/one"), 1u) << "no page was loaded again";
    EXPECT_EQ(requests("/two"), 1u);
}

// Bug: after a layout switch the strip opened at its start, the active tab far out of sight; the
// next click on a tab in view made the strip jump; a new tab at the end stayed out of sight.
TEST_F(HorizontalWindowTest, ASwitchOpensTheStripAtTheActiveTabAndItStaysPutUnderClicks)
{
    // Thirty tabs without pages of their own.
    ViewSlots slots = defaultViewSlots();
    slots.tabContent = [](AppContext&, const Tab& tab) -> Gtk::Widget* {
        return Gtk::make_managed<Gtk::Label>(tab.url.string());
    };
    start(std::move(slots));
    std::vector<Uuid> ids;
    for (int i = 0; i < 30; ++i)
        ids.push_back(h->openTab(server.url("/" + std::to_string(i))));
    ASSERT_TRUE(xdoKey("ctrl+shift+l"));
    ASSERT_TRUE(runUntilGtk([&] { return horizontal() != nullptr; }));
    // Each switch builds a new strip.
    auto inView = [&](const Uuid& id) {
        graphene_rect_t r;
        TraditionalTabBar& bar = horizontal()->tabBar();
        Gtk::Widget* tab = bar.tabWidget(id);
        return tab && tab->get_width() > 0 &&
               gtk_widget_compute_bounds(tab->gobj(), GTK_WIDGET(bar.scroller().gobj()), &r) && r.origin.x >= -0.5 &&
               r.origin.x + r.size.width <= bar.scroller().get_width() + 0.5;
    };
    EXPECT_TRUE(runUntilGtk([&] { return inView(ids.back()); }));
    ASSERT_TRUE(xdoKey("ctrl+shift+l"));
    ASSERT_TRUE(runUntilGtk([&] { return h->root().contentView() != nullptr; }));
    state().setActiveTabId(ids[20]);
    ASSERT_TRUE(xdoKey("ctrl+shift+l"));
    ASSERT_TRUE(runUntilGtk([&] { return horizontal() != nullptr; }));
    EXPECT_TRUE(runUntilGtk([&] { return inView(ids[20]); }));

    // A click on a tab in view leaves the strip where it is.
    TraditionalTabBar& bar = horizontal()->tabBar();
    const double scrolled = bar.scroller().get_hadjustment()->get_value();
    ASSERT_TRUE(inView(ids[19]));
    ASSERT_TRUE(xdoClickWidget(*bar.tabWidget(ids[19])));
    ASSERT_TRUE(runUntilGtk([&] { return state().activeTabId() == ids[19]; }));
    ASSERT_TRUE(waitForFrames(bar));
    EXPECT_EQ(bar.scroller().get_hadjustment()->get_value(), scrolled);

    // A new tab at the end shows at once.
    const Uuid added = h->openTab(server.url("/new"));
    EXPECT_TRUE(runUntilGtk([&] { return inView(added); }));
}

TEST_F(HorizontalWindowTest, TypedAddressesLoadAndBackForwardReloadWork)
{
    start();
    state().setLayoutMode(BrowserLayoutMode::traditional);
    ASSERT_TRUE(runUntilGtk([&] { return horizontal() != nullptr; }));
    TraditionalNavigationBar& nav = horizontal()->navigationBar();
    ASSERT_TRUE(placed(nav.addressField()));

    // No tab yet: the address opens one.
    ASSERT_TRUE(xdoClickWidget(nav.addressField()));
    ASSERT_TRUE(xdoType(server.url("/one")));
    ASSERT_TRUE(xdoKey("Return"));
    ASSERT_TRUE(runUntilGtk([&] { return state().activeTab().has_value(); }));
    const Uuid id = *state().activeTabId();
    ASSERT_TRUE(h->waitLoaded(id, "one"));

    // Into the active tab.
    ASSERT_TRUE(xdoClickWidget(nav.addressField()));
    ASSERT_TRUE(xdoKey("ctrl+a"));
    ASSERT_TRUE(xdoType(server.url("/two")));
    ASSERT_TRUE(xdoKey("Return"));
    ASSERT_TRUE(h->waitLoaded(id, "two"));
    EXPECT_EQ(state().tabs().size(), 1u);
    EXPECT_FALSE(nav.isLockShown());
    ASSERT_TRUE(runUntilGtk([&] { return nav.canGoBack(); }));

    ASSERT_TRUE(xdoClickWidget(nav.backButton()));
    ASSERT_TRUE(h->waitLoaded(id, "one"));
    ASSERT_TRUE(runUntilGtk([&] { return nav.canGoForward(); }));
    EXPECT_EQ(nav.addressField().get_text().raw(), server.url("/one"));
    ASSERT_TRUE(xdoClickWidget(nav.forwardButton()));
    ASSERT_TRUE(h->waitLoaded(id, "two"));
    const std::size_t before = requests("/two");
    ASSERT_TRUE(xdoClickWidget(nav.reloadButton()));
    ASSERT_TRUE(runUntilGtk([&] { return requests("/two") > before; }));

    // An https page, self-signed: its certificate error shows under its https address, with no lock.
    TestCertificate certificate;
    ASSERT_NE(certificate.certificate(), nullptr);
    LoopbackServer secure(certificate.certificate());
    secure.on("/s", LoopbackServer::Reply{200, titledPage("secure"), "text/html"});
    // Now and then the engine ends the first secure load as cancelled instead of reporting the
    // certificate: typed again, as a user would.
    for (int attempt = 0; attempt < 3 && !state().navigationErrors().contains(id); ++attempt) {
        ASSERT_TRUE(xdoClickWidget(nav.addressField()));
        ASSERT_TRUE(xdoKey("ctrl+a"));
        ASSERT_TRUE(xdoType(secure.url("/s")));
        ASSERT_TRUE(xdoKey("Return"));
        runUntilGtk([&] { return state().navigationErrors().contains(id); });
    }
    ASSERT_TRUE(state().navigationErrors().contains(id));
    EXPECT_EQ(nav.addressField().get_text().raw().rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_FALSE(nav.isLockShown());
}

} // namespace
} // namespace kovi::test
