// Where each tab is reaches browser_state.json within seconds, as the user moves on: a crash or a
// kill -9 then brings every tab back on the page it showed, and a tab whose first load was
// stopped keeps the address typed last.
#include "app_runs.h"
#include "support/kovi_process.h"
#include "support/loopback_server.h"
#include "support/private_desktop.h"

#include <glibmm/main.h>
#include <gtkmm/text.h>
#include <signal.h>

#include <algorithm>
#include <set>

namespace kovi::test {
namespace {

std::string savedState(const TempDir& home)
{
    const std::string file = "data/KoviBrowser/browser_state.json";
    return home.exists(file) ? home.read(file) : std::string();
}

// A tab's new address went to the file only with the next structural change or a clean quit: 30
// or 40 s after a link was followed or the page moved within itself, a kill -9 brought back the
// page before. Here a real click on a link, then the page moving to another address of its own,
// each waited for in the file; then kill -9 and the next start.
TEST(SavedTabs, KilledSecondsAfterATabMovedItComesBackWhereItWas)
{
    LoopbackServer server;
    server.on("/page", LoopbackServer::Reply{200,
        "<!doctype html><title>Page</title><a href='/next' style='display:block;height:100vh'>next</a>", "text/html"});
    // The next page moves to /moved once the test lets its request end.
    server.on("/next", LoopbackServer::Reply{200,
        "<!doctype html><title>Next</title><script>fetch('/go').then(r => r.text())"
        ".then(() => history.pushState(null, '', '/moved'))</script>", "text/html"});
    LoopbackServer::Reply held;
    held.holdBodyOpen = true;
    server.on("/go", held);
    auto asked = [&](const std::string& path) {
        return std::any_of(server.requests().begin(), server.requests().end(),
                           [&](const auto& request) { return request.path == path; });
    };
    PrivateDesktop desktop(true);
    ASSERT_TRUE(desktop.ready()) << "no private X server with openbox";
    TempDir home;
    prepareProfile(home.path(), false, {server.url("/page")});
    Process kovi(home.path(), {}, {{"DISPLAY", desktop.display()}});
    ASSERT_TRUE(runUntilGtk([&] { return asked("/page"); }, 30)) << home.read("stderr.log");

    // Into the page, beside the sidebar; again until the link is followed (the page may not have
    // been laid out at the first click).
    const std::string window = capture("DISPLAY=" + desktop.display() + " xdotool search --sync --onlyvisible --pid " +
                                       std::to_string(kovi.pid()) + " | head -1");
    ASSERT_FALSE(window.empty());
    const std::string click = "windowactivate --sync " + window + " mousemove --window " + window + " 600 350 click 1";
    sigc::connection clicks = Glib::signal_timeout().connect_seconds([&] { desktop.xdo(click); return true; }, 3);
    desktop.xdo(click);
    const bool followed = runUntilGtk([&] { return asked("/go"); }, 60);
    clicks.disconnect();
    ASSERT_TRUE(followed) << "the link was not followed\n" << home.read("stderr.log");

    EXPECT_TRUE(runUntilGtk([&] { return savedState(home).find(server.url("/next")) != std::string::npos; }, 15))
        << "the address followed did not reach the file:\n" << savedState(home);
    server.finishOpenReplies();
    EXPECT_TRUE(runUntilGtk([&] { return savedState(home).find(server.url("/moved")) != std::string::npos; }, 15))
        << "the move within the page did not reach the file:\n" << savedState(home);

    kill(kovi.pid(), SIGKILL);
    ASSERT_TRUE(runUntilGtk([&] { return kovi.exited(); }, 20));
    EXPECT_EQ(savedTabs(home.path()), std::set<std::string>{server.url("/moved")});
}

// F5 on a new tab whose first page was still loading stopped the load, and the tab was never
// saved: gone after Ctrl+Q and a restart, the address typed lost; pressed again, F5 did nothing
// on the blank tab. Here, by real keys, a new tab (Ctrl+T) whose address is corrected while its
// first page still loads (Ctrl+L), stopped by F5 and loaded again by F5, then Ctrl+Q: the
// address typed last is saved; and a crash before the stop found the tab saved.
TEST(SavedTabs, AStoppedFirstLoadKeepsTheAddressTypedLast)
{
    TempDir home;
    LoopbackServer server;
    server.on("/page", LoopbackServer::Reply{200, "<title>Page</title>Page", "text/html"});
    LoopbackServer::Reply unanswered;
    unanswered.neverAnswer = true;
    server.on("/typo", unanswered);
    server.on("/meant", unanswered);
    auto asked = [&](const std::string& path) {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [&](const auto& request) { return request.path == path; });
    };
    prepareProfile(home.path(), false, {server.url("/page")});

    bool stopped = false;
    const Ran ran = runOnShownPage(home.path(), 120, [&](MainWindow& window, BrowserState& state) {
        auto typeInto = [&](const std::string& text) {
            return focusedFieldHolds(window, "") && xdoType(text) && focusedFieldHolds(window, text) &&
                   xdoKey("Return");
        };
        ASSERT_TRUE(xdoKey("ctrl+t"));
        ASSERT_TRUE(typeInto(server.url("/typo")));
        ASSERT_TRUE(runUntilGtk([&] { return asked("/typo"); }, 30));
        const Uuid opened = state.activeTabId().value();
        EXPECT_NE(savedState(home).find(server.url("/typo")), std::string::npos) << "a crash now loses it";

        ASSERT_TRUE(xdoKey("ctrl+l"));
        ASSERT_TRUE(runUntilGtk([&] { return dynamic_cast<Gtk::Text*>(window.get_focus()); }));
        ASSERT_TRUE(xdoKey("ctrl+a BackSpace"));
        ASSERT_TRUE(typeInto(server.url("/meant")));
        ASSERT_TRUE(runUntilGtk([&] { return asked("/meant"); }, 30));
        ASSERT_TRUE(xdoKey("F5"));
        ASSERT_TRUE(runUntilGtk([&] { return !state.tab(opened)->isLoading; }, 30)) << "F5 did not stop it";
        stopped = true;
        // Pressed again, it loads the tab's address: the blank tab has no page to reload.
        ASSERT_TRUE(xdoKey("F5"));
        EXPECT_TRUE(runUntilGtk([&] { return asked("/meant") == 2; }, 30)) << "the second F5 did nothing";
        ASSERT_TRUE(xdoKey("ctrl+q"));
    });
    ASSERT_EQ(ran.status, 0);
    ASSERT_FALSE(ran.timedOut) << "no quit";
    ASSERT_TRUE(stopped);
    EXPECT_EQ(savedTabs(home.path()), (std::set<std::string>{server.url("/page"), server.url("/meant")}));
}

} // namespace
} // namespace kovi::test
