// The program as a process: first launch writes the state on the default storage folder, an
// orderly stop (SIGTERM, SIGINT, SIGHUP, Ctrl+Q, closing the window) saves it once and exits cleanly;
// appearance survives a restart, and no page makes the saved state too large to be read back.
#include "app_runs.h"
#include "core/model/record_limits.h"
#include "core/web/favicon_candidates.h"
#include "support/kovi_process.h"
#include "support/large_images.h"
#include "support/loopback_server.h"
#include "support/private_desktop.h"
#include "ui/commandbar/command_bar_view.h"
#include "ui/design/favicon_decoder.h"
#include "ui/layouts/content_view.h"
#include "ui/layouts/panel_overlays.h"
#include "ui/layouts/traditional_browser_view.h"
#include "ui/library/library_sheet.h"
#include "ui/library/message_alert.h"
#include "ui/web/extensions_view.h"
#include "ui/web/web_content.h"

#include <adwaita.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/text.h>
#include <gtkmm/windowcontrols.h>
#include <signal.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace kovi::test {
namespace {

bool fileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// A hang-up (a terminal or a remote session ending) ended the program unsaved.
class LifecycleTest : public ::testing::TestWithParam<std::string> {};

TEST_P(LifecycleTest, FirstLaunchWritesTheStateAndAnOrderlyStopSavesItAgain)
{
    TempDir home;
    const std::string stateFile = home.path() + "/data/KoviBrowser/browser_state.json";
    Process kovi(home.path());
    ASSERT_TRUE(runUntilGtk([&] { return fileExists(stateFile); }, 20)) << "no state written at start-up";
    // Give the window time to appear, then take the file away: only the shutdown save brings it back.
    const std::string window = "xdotool search --sync --onlyvisible --pid " + std::to_string(kovi.pid());
    ASSERT_EQ(std::system((window + " >/dev/null").c_str()), 0);
    std::filesystem::remove(stateFile);
    const std::map<std::string, int> signals{{"Sigterm", SIGTERM}, {"Sigint", SIGINT}, {"Sighup", SIGHUP}};
    if (auto sent = signals.find(GetParam()); sent != signals.end()) {
        kill(kovi.pid(), sent->second);
    } else {
        const std::string id = capture(window + " | head -1");
        ASSERT_FALSE(id.empty());
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id + " key --clearmodifiers ctrl+q").c_str()), 0);
    }
    EXPECT_EQ(kovi.wait(20), 0) << home.read("stderr.log");
    EXPECT_TRUE(fileExists(stateFile));
}

INSTANTIATE_TEST_SUITE_P(Stops, LifecycleTest, ::testing::Values("Sigterm", "Sigint", "Sighup", "CtrlQ"),
                         [](const auto& info) { return info.param; });

const std::set<std::string> preparedTabs(unansweredTabs.begin(), unansweredTabs.end());

// The process's windows now.
std::vector<GtkWindow*> toplevels()
{
    std::vector<GtkWindow*> found;
    auto windows = GObjectPtr<GListModel>::ref(gtk_window_get_toplevels());
    for (guint i = 0, n = g_list_model_get_n_items(windows.get()); i < n; ++i) {
        auto window = GObjectPtr<GtkWindow>::adopt(static_cast<GtkWindow*>(g_list_model_get_item(windows.get(), i)));
        found.push_back(window.get()); // the toolkit's list holds it
    }
    return found;
}

// A window of this type on screen; nullptr when none is.
GtkWindow* shownWindowOf(GType type)
{
    for (GtkWindow* window : toplevels()) {
        if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_mapped(GTK_WIDGET(window)))
            return window;
    }
    return nullptr;
}

// One of the program's own windows of this class on screen; nullptr when none is.
template <class T>
T* shownOwnWindow()
{
    for (GtkWindow* window : toplevels()) {
        if (auto* own = dynamic_cast<T*>(Glib::wrap(window)); own && own->get_mapped())
            return own;
    }
    return nullptr;
}

// Runs the application on the profile in `home` as the program's main does; once its window is
// drawn, `close` does what the test is about and closes it. The run ends with status 0, and the
// toolkit warned about no object meanwhile.
void expectACleanEnd(const std::string& home, const std::function<void(MainWindow&)>& close)
{
    auto app = makeApplication(home);
    ToolkitWarnings warnings;
    bool closed = false;
    app->signal_activate().connect(
        [&] {
            Glib::signal_idle().connect_once([&] {
                MainWindow* window = app->mainWindow();
                const bool shown = window && waitForWindow(*window) && waitForFrames(*window);
                EXPECT_TRUE(shown) << "no window";
                if (shown)
                    close(*window);
                // A failure before the close would leave the run going.
                closed = shown && !::testing::Test::HasFatalFailure();
                if (!closed)
                    app->quit();
            });
        },
        true);
    EXPECT_EQ(app->run(0, nullptr), 0);
    EXPECT_TRUE(closed);
    app.reset();
    EXPECT_TRUE(warnings.seen.empty()) << warnings.seen.front();
}

// The real quit a test is about, made ready now and given later: a click on the window's close
// button (the pointer is put on it now, so that the click comes at once), Ctrl+Q or SIGTERM.
// Empty when the window shows no close button.
std::function<void()> readyQuit(const std::string& how, Gtk::Window& window)
{
    if (how == "CloseButton") {
        Gtk::Widget* close = shownCloseButton(window);
        if (!close || !xdoMoveToWidget(*close))
            return {};
        return [] { g_spawn_command_line_async("xdotool click 1", nullptr); };
    }
    if (how == "CtrlQ")
        return [] { g_spawn_command_line_async("xdotool key --clearmodifiers ctrl+q", nullptr); };
    return [] { kill(getpid(), SIGTERM); };
}

// Gives a click or a key now, and again every 3 s until the connection returned is dropped: one
// that a list or panel closing in that instant took, or that came before the window took keys, is
// given again, as a user would.
sigc::connection giveAndRetry(const std::function<void()>& input)
{
    input();
    return Glib::signal_timeout().connect_seconds(
        [input] {
            input();
            return true;
        },
        3);
}

// Closing the window ended in a segmentation fault (exit status 139) every time: the
// application's destructor, run while the application object was being finalised, took the
// menu's actions out of the half-finalised application. Ctrl+Q and SIGTERM exited cleanly.
class WindowCloseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowCloseTest, ClosingTheWindowExitsCleanlyWithTheTabsSaved)
{
    ensureGtk(); // the close request goes through the toolkit's connection to the display
    TempDir home;
    prepareProfile(home.path(), false);
    const std::string stateFile = home.path() + "/data/KoviBrowser/browser_state.json";
    Process kovi(home.path());
    const std::string window = "xdotool search --sync --onlyvisible --pid " + std::to_string(kovi.pid());
    const std::string id = capture(window + " | head -1");
    ASSERT_FALSE(id.empty());
    // Only the shutdown save brings the file back.
    std::filesystem::remove(stateFile);
    if (GetParam() == "WindowManager")
        ASSERT_TRUE(xSendCloseRequest(std::stoul(id)));
    else
        ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id + " key --clearmodifiers ctrl+q").c_str()), 0);
    EXPECT_EQ(kovi.wait(20), 0) << home.read("stderr.log");
    ASSERT_TRUE(fileExists(stateFile));
    EXPECT_EQ(savedTabs(home.path()), preparedTabs);
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowCloseTest, ::testing::Values("WindowManager", "CtrlQ"),
                         [](const auto& info) { return info.param; });

// The same, with a real click on the close button the window shows in the horizontal layout,
// and the application run and then dropped as the program's main does: the crash came when the
// last reference went.
TEST(WindowClose, TheWindowsOwnCloseButtonEndsTheRunAndTheApplicationGoesCleanly)
{
    TempDir home;
    prepareProfile(home.path(), true);
    auto app = makeApplication(home.path());
    bool clicked = false;
    app->signal_activate().connect(
        [&] {
            Glib::signal_idle().connect_once([&] {
                MainWindow* window = app->mainWindow();
                ASSERT_NE(window, nullptr);
                ASSERT_TRUE(waitForWindow(*window));
                Gtk::Widget* close = shownCloseButton(*window);
                ASSERT_NE(close, nullptr) << "no close button among the window's own controls";
                clicked = xdoClickWidget(*close);
            });
        },
        true);
    const int status = app->run(0, nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app->mainWindow(), nullptr);
    app.reset();
    EXPECT_EQ(savedTabs(home.path()), preparedTabs);
}

// Closing the window by its close button after a menu had been open (the page's, the window's)
// or a floating window or a deleted space printed "has no handler with id" twice: the focus
// keeper let go of the window's frame clock after the toolkit had dropped its handlers with the
// window.
TEST(WindowClose, ClosingTheWindowAfterAMenuClosedLeavesNoHandlerBehind)
{
    TempDir home;
    prepareProfile(home.path(), false);
    expectACleanEnd(home.path(), [](MainWindow& window) {
        auto* menu = findWindowMenu(window, true);
        ASSERT_NE(menu, nullptr);
        auto inMenu = [&] {
            Gtk::Widget* focus = window.get_focus();
            return focus && focus->is_ancestor(*menu->get_popover());
        };
        menu->popup();
        ASSERT_TRUE(runUntilGtk(inMenu));
        menu->popdown();
        ASSERT_TRUE(runUntilGtk([&] { return !inMenu() && window.get_focus(); }));
        window.close(); // as its close button does
    });
}

// Ending the run crashed now and then (a routing test under load: "invalid unclassed pointer in
// cast to 'GtkWindow'" from the toolkit's size computation, run by its shutdown): a closed window
// stays whole but out of sight until the views go, and a size change the display server reported
// for it meanwhile left the toolkit a size computation that outlived the window and ran on it
// once freed. With the library's alert answered, the window closed and such a change pending, all
// in one turn of the loop, the run ends with status 0 and no warning.
TEST(WindowClose, AWindowClosedWithItsSizeUnsettledAndAnAlertJustAnsweredEndsCleanly)
{
    TempDir home;
    prepareProfile(home.path(), false);
    home.write("data/KoviBrowser/library.json", "{broken");
    expectACleanEnd(home.path(), [](MainWindow& window) {
        GtkWindow* alert = nullptr;
        ASSERT_TRUE(runUntilGtk([&] { return (alert = shownWindowOf(ADW_TYPE_MESSAGE_DIALOG)) != nullptr; })) << "no alert";
        adw_message_dialog_response(ADW_MESSAGE_DIALOG(alert), "ok");
        window.close();
        // What a late configure notification from the display server does.
        gdk_surface_request_layout(window.get_surface()->gobj());
    });
}

// The program's window on a desktop of its own, once shown: its X id (empty when none came) and
// where it lies.
struct DesktopWindow {
    std::string id;
    int left = 0, top = 0, width = 0, height = 0;
};

DesktopWindow shownWindow(PrivateDesktop& desktop, const Process& kovi)
{
    DesktopWindow window;
    window.id = capture("DISPLAY=" + desktop.display() + " xdotool search --sync --onlyvisible --pid "
                        + std::to_string(kovi.pid()) + " | head -1");
    if (!window.id.empty() &&
        !desktop.geometry(std::stoul(window.id), window.left, window.top, window.width, window.height))
        window.id.clear();
    return window;
}

// What a storm that did not end in a clean quit leaves to look at: the stacks of a program still
// running, with the screen kept in /tmp, and the end of what it printed.
std::string afterFailedQuit(const Process& kovi, PrivateDesktop& desktop, const TempDir& home)
{
    std::string report;
    if (!kovi.exited()) {
        const std::string shot = "/tmp/kovi-storm-" + std::to_string(kovi.pid()) + ".png";
        desktop.screenshot(shot);
        report += "still running (screen in " + shot + "):\n" + kovi.stacks() + "\n";
    }
    const std::string printed = home.read("stderr.log");
    constexpr std::size_t tail = 6000;
    return report + (printed.size() > tail ? "…" + printed.substr(printed.size() - tail) : printed);
}

// After minutes of random input Ctrl+Q sometimes did nothing: the window's menu, left open out
// of sight when its button went with the layout (Ctrl+Shift+L from the open menu), held on to
// every key and click. A storm of real keys, clicks, drags and wheel turns over the window and
// whatever it opens, on a desktop with a window manager, then Ctrl+Q: the program quits with
// status 0. The keys type no text and never Return, which would ask the suggestion service or
// load a search.
TEST(Storm, CtrlQQuitsAfterAStormOfRealInput)
{
    PrivateDesktop desktop(true);
    ASSERT_TRUE(desktop.ready()) << "no private X server with openbox";
    TempDir home;
    prepareProfile(home.path(), false);
    Process kovi(home.path(), {}, {{"DISPLAY", desktop.display()}});
    const auto [id, left, top, width, height] = shownWindow(desktop, kovi);
    ASSERT_FALSE(id.empty());
    ASSERT_GT(width, 200);
    ASSERT_GT(height, 200);

    // The window's top strip, where its close button is, and its edges get no clicks.
    const std::vector<std::string> keys{
        "Escape", "Tab", "shift+Tab", "space", "BackSpace", "Up", "Down", "Left", "Right", "Page_Down",
        "F5", "F10", "Menu", "shift+F10", "ctrl+t", "ctrl+w", "ctrl+y", "ctrl+alt+j", "ctrl+shift+a",
        "ctrl+k", "ctrl+l", "ctrl+shift+b", "ctrl+comma", "ctrl+shift+l",
        "ctrl+shift+n", "ctrl+d", "ctrl+Tab", "ctrl+1", "ctrl+2", "ctrl+shift+t", "ctrl+f", "ctrl+plus",
        "ctrl+minus", "ctrl+shift+o", "alt+Left", "ctrl+alt+d", "ctrl+alt+b"};
    const std::vector<std::string> menuKeys{"ctrl+shift+l", "ctrl+shift+a", "ctrl+y", "ctrl+t", "ctrl+alt+d",
                                            "ctrl+shift+b", "ctrl+shift+n", "Down"};
    std::mt19937 random(27);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    auto choose = [&](const std::vector<std::string>& list) {
        return list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
    };
    auto point = [&] {
        return std::to_string(left + pick(16, width - 16)) + " " + std::to_string(top + pick(48, height - 16));
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(75);
    int actions = 0;
    for (; std::chrono::steady_clock::now() < end && !kovi.exited(); ++actions) {
        const int kind = pick(0, 99);
        const std::string at = point();
        if (kind < 40) {
            desktop.xdo("key --clearmodifiers " + choose(keys));
        } else if (kind < 48) {
            // A key that reshapes the window while its menu is open.
            desktop.xdo("key --clearmodifiers F10 " + choose(menuKeys));
        } else if (kind < 75) {
            desktop.xdo("mousemove " + at + " click " + (pick(0, 3) == 0 ? "3" : "1"));
        } else if (kind < 87) {
            const std::string to = point();
            desktop.xdo("mousemove " + at + " mousedown 1 mousemove " + to + " mouseup 1");
        } else {
            desktop.xdo("mousemove " + at + " click --repeat 3 " + (pick(0, 1) ? "4" : "5"));
        }
    }
    // A menu item may have ended it already (Quit): its window may be gone while it is still
    // ending, on a busy machine for a while. It still must end cleanly. A menu the last clicks
    // left open on screen takes the keys, as it should: it is closed first.
    bool windowGone = false;
    if (!kovi.exited())
        windowGone = !desktop.xdo("windowactivate --sync " + id + " key --clearmodifiers Escape Escape Escape ctrl+q");
    EXPECT_EQ(kovi.wait(30), 0) << "after " << actions << " actions" << (windowGone ? ", its window gone" : "") << ": "
                                << afterFailedQuit(kovi, desktop, home);
}

// The page's menu is asked of the page's process and shown when it answers. Storms that ended
// in a crash in the toolkit had the page leave the window meanwhile. Real right-clicks into
// loaded pages, each followed within 50-300 ms by a tab switch, a new tab, a layout switch, full
// screen, split view, another right-click or a click (a list's choices come the same way), in
// both layouts; then Ctrl+Q: the program quits with status 0.
class PageMenuStorm : public ::testing::TestWithParam<bool> {};

TEST_P(PageMenuStorm, RightClicksRacingPageChangesEndInACleanQuit)
{
    LoopbackServer server;
    const std::string text = "<p>" + std::string(40, 'x') + "</p><a href='/plain?next' style='display:block;height:30vh'>"
                             "a link</a><select style='width:70%;font-size:40px'><option>one<option>two</select>";
    server.on("/plain", LoopbackServer::Reply{200, "<!doctype html><title>Plain</title>" + text, "text/html", {}});
    // Pages with menus of their own take their time over a press.
    server.on("/busy", LoopbackServer::Reply{200,
        "<!doctype html><title>Busy</title>" + text + "<script>addEventListener('mousedown', () => {"
        " const end = Date.now() + 250; while (Date.now() < end); })</script>", "text/html", {}});
    PrivateDesktop desktop(true);
    ASSERT_TRUE(desktop.ready()) << "no private X server with openbox";
    TempDir home;
    prepareProfile(home.path(), GetParam(),
                   {server.url("/busy"), server.url("/plain"), server.url("/busy?2"), server.url("/busy?3")});
    Process kovi(home.path(), {}, {{"DISPLAY", desktop.display()}});
    const auto [id, left, top, width, height] = shownWindow(desktop, kovi);
    ASSERT_FALSE(id.empty());
    ASSERT_GT(width, 400);
    ASSERT_GT(height, 300);
    ASSERT_TRUE(runUntilGtk([&] { return !server.requests().empty(); }, 30)) << "no page asked for";

    // Split view and the layout switch move pages the most: they come up more often.
    const std::vector<std::string> races{"ctrl+1", "ctrl+2", "ctrl+3", "ctrl+Tab", "ctrl+t", "ctrl+shift+l",
                                         "ctrl+shift+l", "F11", "ctrl+alt+d", "ctrl+alt+d", "Escape"};
    std::mt19937 random(GetParam() ? 5 : 11);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // Away from the sidebar and the tab strip: where the page is in either layout.
    auto inPage = [&] {
        return std::to_string(left + pick(width / 3, width - 32)) + " " + std::to_string(top + pick(160, height - 32));
    };
    const auto start = std::chrono::steady_clock::now();
    std::deque<std::string> lastInputs; // for the report of a failure
    auto send = [&](const std::string& input) {
        const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        lastInputs.push_back(std::to_string(at.count()) + " ms: " + input);
        if (lastInputs.size() > 6)
            lastInputs.pop_front();
        desktop.xdo(input);
    };
    int rightClicks = 0;
    // The pauses serve the pages.
    for (; std::chrono::steady_clock::now() < start + std::chrono::seconds(45) && !kovi.exited(); ++rightClicks) {
        send("mousemove " + inPage() + " click 3");
        settle(pick(50, 300));
        const int kind = pick(0, 9);
        if (kind < 6)
            send("key --clearmodifiers " + races[static_cast<std::size_t>(pick(0, int(races.size()) - 1))]);
        else if (kind < 8)
            send("mousemove " + inPage() + " click 3");
        else
            send("mousemove " + inPage() + " click 1"); // on the page, its list, or an item of its menu
        settle(pick(50, 300));
    }
    // Ctrl+Q over whatever the last inputs left open: a page's menu or list holds the keys and
    // carries the window's shortcuts. A key the server gives a popup in the instant its page
    // closes it goes with the popup's window: pressed again, as a user would, when nothing came.
    for (int tries = 0; tries < 3 && !kovi.exited(); ++tries) {
        desktop.xdo("windowactivate --sync " + id + " key --clearmodifiers ctrl+q");
        runUntilGtk([&] { return kovi.exited(); }, 10);
    }
    std::string inputs;
    for (const std::string& input : lastInputs)
        inputs += "\n  " + input;
    EXPECT_EQ(kovi.wait(30), 0) << "after " << rightClicks << " right-clicks; the last inputs:" << inputs << "\n"
                                << afterFailedQuit(kovi, desktop, home);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PageMenuStorm, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Horizontal" : "Sidebar"); });

// A tab opened for an address that was a download stayed in browser_state.json until the
// download was listed: a quit within a second or so of Return kept it, and every later start
// showed it, asked the server for the file again and saved another copy ("name (1).bin", …); a
// restored tab never closed for a download. Here: real keys in the real window, a real quit (the
// window's close button, or SIGTERM) the moment the server is asked for the file or the moment
// the download starts, then two starts of the program.
class QuickQuitTest : public ::testing::TestWithParam<std::string> {};

TEST_P(QuickQuitTest, ADownloadsTabNeverComesBackAndItsFileIsAskedForOnce)
{
    const bool byCloseButton = GetParam() == "CloseButton";
    const bool asItStarts = GetParam() == "SigtermAsItStarts";
    TempDir home;
    LoopbackServer server;
    server.on("/page", LoopbackServer::Reply{200, "<title>Page</title>Page", "text/html"});
    // Quits the moment the file is asked for, before the answer goes out.
    std::function<void()> quitNow;
    server.on("/quick-quit.bin", [&](const LoopbackServer::Request&) {
        if (auto quit = asItStarts ? nullptr : std::exchange(quitNow, nullptr))
            quit();
        LoopbackServer::Reply reply{200, std::string(4096, 'q'), "application/octet-stream",
                                    {{"Content-Disposition", "attachment; filename=quick-quit.bin"}}};
        reply.trickle.assign(6, std::string(1024, 'q'));
        reply.trickleMs = 200;
        return reply;
    });
    auto asked = [&](const std::string& path) {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [&](const auto& request) { return request.path == path; });
    };
    // Only the sidebar layout's window has no buttons of its own: the horizontal one's has a close button.
    prepareProfile(home.path(), byCloseButton, {server.url("/page")});

    std::vector<std::string> criticals;
    const guint logHandler = g_log_set_handler(
        "Gtk", G_LOG_LEVEL_CRITICAL,
        +[](const gchar*, GLogLevelFlags, const gchar* message, gpointer seen) {
            static_cast<std::vector<std::string>*>(seen)->push_back(message);
        },
        &criticals);
    auto app = makeApplication(home.path());
    bool typed = false;
    sigc::connection again;
    app->signal_activate().connect(
        [&] {
            Glib::signal_idle().connect_once([&] {
                MainWindow* window = app->mainWindow();
                ASSERT_TRUE(window && waitForWindow(*window) && xdoFocusWindow(*window));
                ASSERT_TRUE(runUntilGtk([&] { return asked("/page") == 1; }, 30)) << "the tab's page";
                const auto quit = readyQuit(byCloseButton ? "CloseButton" : "Sigterm", *window);
                ASSERT_TRUE(quit) << "no close button";
                if (byCloseButton)
                    quitNow = [&, quit] { again = giveAndRetry(quit); };
                else
                    quitNow = quit;
                if (asItStarts) {
                    // Also as a crash would find it: the file on disk has no tab for the download.
                    quitNow = [&] {
                        EXPECT_EQ(home.read("data/KoviBrowser/browser_state.json").find("quick-quit"), std::string::npos);
                        kill(getpid(), SIGTERM);
                    };
                    auto& session = app->context().web->sessions().session(app->context().state.currentSpaceId());
                    g_signal_connect(session.network.get(), "download-started",
                                     G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload*, gpointer quit) {
                                         if (auto now = std::exchange(*static_cast<std::function<void()>*>(quit), nullptr))
                                             now();
                                     }),
                                     &quitNow);
                }
                MainBrowserView& root = window->rootView();
                PanelOverlays& panels = byCloseButton ? root.traditionalView()->panels() : root.contentView()->panels();
                ASSERT_TRUE(xdoKey("ctrl+t"));
                ASSERT_TRUE(runUntilGtk([&] {
                    auto* bar = dynamic_cast<CommandBarView*>(panels.commandBarLayer().content());
                    return bar && bar->get_mapped() && panels.commandBarLayer().contains(window->get_focus());
                }));
                ASSERT_TRUE(xdoType(server.url("/quick-quit.bin")));
                ASSERT_TRUE(xdoKey("Return"));
                typed = true;
            });
        },
        true);
    ASSERT_EQ(app->run(0, nullptr), 0);
    again.disconnect();
    ASSERT_TRUE(typed && !quitNow) << "the file was never asked for";
    app.reset();
    g_log_remove_handler("Gtk", logHandler);
    EXPECT_TRUE(criticals.empty()) << criticals.front();

    // Two starts of the program on that profile, each until its first page has been asked for
    // and whatever it downloads has ended.
    for (int start = 1; start <= 2; ++start) {
        const auto pageBefore = asked("/page"), fileBefore = asked("/quick-quit.bin");
        {
            Process kovi(home.path());
            EXPECT_TRUE(runUntilGtk([&] { return asked("/page") > pageBefore; }, 30))
                << "start " << start << ": the first tab was not shown\n" << home.read("stderr.log");
            runUntilGtk([&] {
                return home.read("data/KoviBrowser/downloads.json").find("\"downloading\"") == std::string::npos;
            }, 20);
            kill(kovi.pid(), SIGTERM);
            ASSERT_EQ(kovi.wait(30), 0) << home.read("stderr.log");
        }
        EXPECT_EQ(savedTabs(home.path()), std::set<std::string>{server.url("/page")}) << "after start " << start;
        if (start == 2) {
            EXPECT_EQ(asked("/quick-quit.bin"), fileBefore) << "the second start asked for the file again";
        }
    }
    EXPECT_LE(asked("/quick-quit.bin"), 2) << "asked once, and once more at most when the quit came before the answer";
    // At most one copy, whole; a download the quit cut off is recorded as failed.
    std::vector<std::string> saved;
    for (const std::string& folder : {home.path() + "/Downloads", std::string(g_get_home_dir()) + "/Downloads"})
        if (fileExists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename().string().starts_with("quick-quit"))
                    saved.push_back(entry.path().string());
    ASSERT_LE(saved.size(), 1u);
    const std::string downloads = home.read("data/KoviBrowser/downloads.json");
    EXPECT_EQ(downloads.find("\"downloading\""), std::string::npos) << downloads;
    if (!saved.empty()) {
        EXPECT_EQ(std::filesystem::file_size(saved.front()), 4096u + 6 * 1024u);
        std::filesystem::remove(saved.front());
    }
}

INSTANTIATE_TEST_SUITE_P(Quits, QuickQuitTest, ::testing::Values("Sigterm", "CloseButton", "SigtermAsItStarts"),
                         [](const auto& info) { return info.param; });

// A quit while a typed address was still loading saved the tab under that address: a file's
// address typed over the user's page (Ctrl+L) came back at the next start as a tab that
// downloaded the file and closed, the page gone. A tab opened for a file (Ctrl+T) and left at
// once (Ctrl+1) is kept with the address typed, the user's request still to be answered: shown
// at a later start, it saves the file once and closes. Both here, by real keys, with a real quit
// (Ctrl+Q, SIGTERM, the window's close button) the moment the server is asked for the typed
// file, before it answers; then the program started again.
class QuitWhileLoadingTest : public ::testing::TestWithParam<std::string> {};

TEST_P(QuitWhileLoadingTest, TheUsersTabKeepsItsPageAndATabThatShowedNothingItsAddress)
{
    const std::string how = GetParam();
    TempDir home;
    LoopbackServer server;
    server.on("/page", LoopbackServer::Reply{200, "<title>Page</title>Page", "text/html"});
    // Until the quit the files' server does not answer; at the next start it would at once.
    bool answering = false;
    std::function<void()> quitNow;
    for (const std::string name : {"opened.bin", "typed.bin"}) {
        server.on("/" + name, [&, name](const LoopbackServer::Request&) {
            if (name == "typed.bin")
                if (auto quit = std::exchange(quitNow, nullptr))
                    quit();
            LoopbackServer::Reply reply{200, std::string(4096, 'f'), "application/octet-stream",
                                        {{"Content-Disposition", "attachment; filename=" + name}}};
            reply.neverAnswer = !answering;
            return reply;
        });
    }
    auto asked = [&](const std::string& path) {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [&](const auto& request) { return request.path == path; });
    };
    const std::set<std::string> pageOnly{server.url("/page")};
    // Only the horizontal layout's window has a close button of its own.
    prepareProfile(home.path(), how == "CloseButton", {server.url("/page")});

    bool typed = false;
    sigc::connection again;
    const Ran ran = runOnShownPage(home.path(), 60, [&](MainWindow& window, BrowserState& state) {
        const Uuid page = state.activeTabId().value();
        ASSERT_TRUE(xdoKey("ctrl+t"));
        ASSERT_TRUE(focusedFieldHolds(window, ""));
        ASSERT_TRUE(xdoType(server.url("/opened.bin")));
        ASSERT_TRUE(focusedFieldHolds(window, server.url("/opened.bin")));
        ASSERT_TRUE(xdoKey("Return ctrl+1"));
        ASSERT_TRUE(runUntilGtk([&] { return state.tabs().size() == 2 && state.activeTabId() == page; }));

        const auto quit = readyQuit(how, window);
        ASSERT_TRUE(quit) << "no close button";
        // A crash now would find the same.
        quitNow = [&, quit] {
            const std::string saved = home.read("data/KoviBrowser/browser_state.json");
            EXPECT_EQ(saved.find("typed.bin"), std::string::npos);
            EXPECT_NE(saved.find("opened.bin"), std::string::npos);
            again = giveAndRetry(quit);
        };
        ASSERT_TRUE(xdoKey("ctrl+l"));
        ASSERT_TRUE(runUntilGtk([&] { return dynamic_cast<Gtk::Text*>(window.get_focus()); }));
        ASSERT_TRUE(xdoType(server.url("/typed.bin")));
        ASSERT_TRUE(focusedFieldHolds(window, server.url("/typed.bin")));
        ASSERT_TRUE(xdoKey("Return"));
        typed = true;
    });
    again.disconnect();
    ASSERT_EQ(ran.status, 0);
    ASSERT_FALSE(ran.timedOut) << "no quit";
    ASSERT_TRUE(typed && !quitNow) << "the file was never asked for";
    EXPECT_EQ(savedTabs(home.path()), (std::set<std::string>{server.url("/page"), server.url("/opened.bin")}));

    // The next start shows the page in the user's tab and asks for neither file, until the other
    // tab is shown: then its file is saved, and the tab goes.
    answering = true;
    const auto openedBefore = asked("/opened.bin");
    {
        Process kovi(home.path());
        EXPECT_TRUE(runUntilGtk([&] { return asked("/page") == 2; }, 30)) << home.read("stderr.log");
        EXPECT_EQ(asked("/opened.bin"), openedBefore);
        const std::string window =
            capture("xdotool search --sync --onlyvisible --pid " + std::to_string(kovi.pid()) + " | head -1");
        ASSERT_FALSE(window.empty());
        const std::string showSecondTab = "xdotool windowfocus " + window + " key --clearmodifiers ctrl+2";
        sigc::connection show = giveAndRetry([showSecondTab] {
            g_spawn_command_line_async(showSecondTab.c_str(), nullptr);
        });
        EXPECT_TRUE(runUntilGtk([&] {
            return home.read("data/KoviBrowser/downloads.json").find("\"completed\"") != std::string::npos;
        }, 30)) << "the file was not saved: " << home.read("data/KoviBrowser/downloads.json");
        show.disconnect();
        kill(kovi.pid(), SIGTERM);
        ASSERT_EQ(kovi.wait(30), 0) << home.read("stderr.log");
    }
    EXPECT_EQ(savedTabs(home.path()), pageOnly);
    EXPECT_EQ(asked("/typed.bin"), 1);
    EXPECT_EQ(asked("/opened.bin"), openedBefore + 1);
    for (const std::string& folder : {home.path() + "/Downloads", std::string(g_get_home_dir()) + "/Downloads"})
        std::filesystem::remove(folder + "/opened.bin");
}

INSTANTIATE_TEST_SUITE_P(Quits, QuitWhileLoadingTest, ::testing::Values("CtrlQ", "Sigterm", "CloseButton"),
                         [](const auto& info) { return info.param; });

// Ctrl+Q did nothing while one of Kovi's alerts was up, in the file choosers of the library's
// Import and of the page extensions' Import Folder, in a page's file and colour dialogs, and
// while a page's date picker was open: the windows did not belong to the application, whose key
// Quit's is, and the picker held the keyboard without the window's keys. With each up and
// holding the keyboard, a real Ctrl+Q ends the run with status 0, the tabs saved and no
// critical warning.
class QuitFromEveryWindowTest : public ::testing::TestWithParam<std::string> {};

TEST_P(QuitFromEveryWindowTest, CtrlQQuits)
{
    const std::string& kind = GetParam();
    const bool onPage = kind.starts_with("Page");
    LoopbackServer server;
    server.on("/form", LoopbackServer::Reply{200, "<!doctype html><title>Form</title><body style='margin:0'>"
        "<input type=file style='position:absolute;top:0;width:300px;height:60px;font-size:30px'>"
        "<input type=color style='position:absolute;top:100px;width:300px;height:60px'>"
        "<input type=date style='position:absolute;top:200px;width:300px;font-size:30px'>", "text/html", {}});
    TempDir home;
    const std::vector<std::string> tabs = onPage ? std::vector<std::string>{server.url("/form")} : unansweredTabs;
    prepareProfile(home.path(), false, tabs);
    const std::string profile = home.path() + "/data/KoviBrowser/";
    auto app = makeApplication(home.path());
    ToolkitWarnings warnings({"Gtk", "Gdk", "GLib", "GLib-GObject"}, G_LOG_LEVEL_CRITICAL);
    bool pressed = false;
    app->signal_activate().connect(
        [&] {
            Glib::signal_idle().connect_once([&] {
                MainWindow* window = app->mainWindow();
                ASSERT_TRUE(window && waitForWindow(*window) && waitForFrames(*window) && xdoFocusWindow(*window));
                AppContext& ctx = app->context();
                // Where the keys go: the window (a popup over its page has them) or one of its own.
                GType shown = GTK_TYPE_FILE_CHOOSER_DIALOG;
                if (kind == "Tabs" || kind == "Settings" || kind == "Library" || kind == "Update")
                    shown = ADW_TYPE_MESSAGE_DIALOG;
                if (kind == "Tabs") {
                    std::filesystem::remove(profile + "history.json");
                    std::filesystem::create_directories(profile + "history.json");
                    ctx.state.saveHistory();
                } else if (kind == "Settings") {
                    const std::string defaults = home.path() + "/config/KoviBrowser/defaults.json";
                    std::filesystem::remove(defaults);
                    std::filesystem::create_directories(defaults);
                    ctx.preferences.set(prefs::autoPiPEnabled, false);
                } else if (kind == "Library") {
                    ctx.library.setErrorMessage("Disk full");
                } else if (kind == "Update") {
                    app->commands().activate("check-for-updates");
                } else if (kind == "LibraryImport") {
                    app->commands().activate("show-library");
                    LibrarySheet* sheet = nullptr;
                    ASSERT_TRUE(runUntilGtk([&] { return (sheet = shownOwnWindow<LibrarySheet>()) != nullptr; }));
                    ASSERT_TRUE(waitForFrames(*sheet) && xdoClickWidget(sheet->importButton()));
                } else if (kind == "ExtensionsImportFolder") {
                    app->commands().activate("page-extensions");
                    ExtensionsView* extensions = nullptr;
                    ASSERT_TRUE(runUntilGtk([&] { return (extensions = shownOwnWindow<ExtensionsView>()) != nullptr; }));
                    auto* import = findWidget<Gtk::Button>(*extensions, [](Gtk::Button& b) {
                        return b.get_label() == "Import Folder\u2026";
                    });
                    ASSERT_TRUE(import && waitForFrames(*extensions) && xdoClickWidget(*import));
                } else {
                    const Uuid tab = *ctx.state.activeTabId();
                    ASSERT_TRUE(runUntilGtk([&] { return ctx.state.tab(tab)->title == "Form"; }, 60));
                    auto* view = Glib::wrap(GTK_WIDGET(ctx.web->pool().webView(tab)));
                    // The restored page takes the keys once it is made; a click before may be lost.
                    ASSERT_TRUE(runUntilGtk([&] { return window->get_focus() == view; }));
                    const double y = kind == "PageFile" ? 30 : kind == "PageColour" ? 130 : 220;
                    ASSERT_TRUE(waitForFrames(*view) && xdoClickWidget(*view, 1, 150, y));
                    if (kind == "PageColour")
                        shown = GTK_TYPE_COLOR_CHOOSER_DIALOG;
                    if (kind == "PageDate") {
                        shown = G_TYPE_NONE;
                        ASSERT_TRUE(runUntilGtk([&] {
                            return findWidget<Gtk::Popover>(*view, [](Gtk::Popover& p) { return p.get_mapped(); });
                        })) << "no date picker";
                    }
                }
                if (shown != G_TYPE_NONE) {
                    GtkWindow* dialog = nullptr;
                    ASSERT_TRUE(runUntilGtk([&] { return (dialog = shownWindowOf(shown)) != nullptr; }, 30))
                        << "no " << g_type_name(shown);
                    ASSERT_TRUE(xdoFocusWindow(*Glib::wrap(dialog)));
                }
                std::filesystem::remove(profile + "browser_state.json"); // only the quit brings it back
                ASSERT_TRUE(xdoKey("ctrl+q"));
                pressed = true;
            });
        },
        true);
    const Ran ran = runWithDeadline(*app, 30);
    // The engine keeps a page's unanswered file dialog up past the run, where the process would
    // have ended: out of the way of the next test's clicks.
    for (GtkWindow* window : toplevels())
        gtk_widget_set_visible(GTK_WIDGET(window), false);
    ASSERT_EQ(ran.status, 0);
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(ran.timedOut) << "Ctrl+Q did not quit";
    app.reset();
    EXPECT_EQ(savedTabs(home.path()), std::set<std::string>(tabs.begin(), tabs.end()));
    EXPECT_TRUE(warnings.seen.empty()) << warnings.seen.front();
}

INSTANTIATE_TEST_SUITE_P(Windows, QuitFromEveryWindowTest,
                         ::testing::Values("Tabs", "Settings", "Library", "Update", "LibraryImport",
                                           "ExtensionsImportFolder", "PageFile", "PageColour", "PageDate"),
                         [](const auto& info) { return info.param; });

// Ctrl+Q from a small floating window put its question over the main window: Escape gave the
// keys to the main window (another page's field, or nowhere) and a click on the small window
// raised it over the question. On a desktop with a window manager, with real keys: the question
// belongs to the small window and stays above it, clicked or not; after Escape the typing goes on
// into the small window's field.
TEST(QuitFromSmallWindow, TheQuestionIsOverItAndEscapeGivesItsFieldTheKeysBack)
{
    LoopbackServer server;
    // It tells the server when it is there, and at each keystroke what the field holds.
    server.on("/draft", LoopbackServer::Reply{200, "<!doctype html><title>Draft</title><body style='margin:0'>"
        "<textarea id=f style='position:fixed;left:0;top:0;width:100%;height:100%'></textarea><script>"
        "f.addEventListener('input', () => { onbeforeunload = e => { e.preventDefault(); e.returnValue = ''; };"
        " fetch('/typed?' + f.value); }); f.addEventListener('focus', () => fetch('/focused?' + innerWidth)); fetch('/ready');"
        "</script>", "text/html", {}});
    server.on("/typed", LoopbackServer::Reply{200, "", "text/plain", {}});
    server.on("/ready", LoopbackServer::Reply{200, "", "text/plain", {}});
    server.on("/focused", LoopbackServer::Reply{200, "", "text/plain", {}});
    auto count = [&](const std::string& path) {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [&](const auto& request) { return request.path == path; });
    };
    // The longest the field has held (the requests may come out of order).
    auto typed = [&] {
        std::string longest;
        for (const auto& request : server.requests()) {
            if (request.path == "/typed" && request.query.size() > longest.size())
                longest = request.query;
        }
        return longest;
    };
    PrivateDesktop desktop(true);
    ASSERT_TRUE(desktop.ready()) << "no private X server with openbox";
    TempDir home;
    prepareProfile(home.path(), false, {server.url("/draft")});
    Process kovi(home.path(), {}, {{"DISPLAY", desktop.display()}});
    const auto [id, left, top, width, height] = shownWindow(desktop, kovi);
    ASSERT_FALSE(id.empty());
    const unsigned long main = std::stoul(id);
    auto find = [&](const std::string& title) -> unsigned long {
        for (unsigned long window : desktop.windowsBottomToTop()) {
            if (desktop.title(window) == title)
                return window;
        }
        return 0;
    };
    auto above = [&](unsigned long upper, unsigned long lower) {
        const auto shown = desktop.windowsBottomToTop();
        const auto u = std::find(shown.begin(), shown.end(), upper), l = std::find(shown.begin(), shown.end(), lower);
        return u != shown.end() && l != shown.end() && u > l;
    };
    auto click = [&](int x, int y, int button) {
        return desktop.xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
    };
    auto look = [&](const std::string& name) {
        if (const char* folder = std::getenv("KOVI_SCREENSHOT_DIR"))
            desktop.screenshot(std::string(folder) + "/quit-from-small-window-" + name + ".png");
    };

    // The tab's menu on its row, the first in the sidebar, then its Open in Quick View; again, a
    // little slower, when a busy machine had not shown the menu yet.
    ASSERT_TRUE(runUntilGtk([&] { return count("/ready") == 1; }, 60)) << "the tab's page never came";
    unsigned long small = 0;
    for (int tries = 1; tries <= 3 && !small; ++tries) {
        ASSERT_TRUE(click(left + 140, top + 221, 3));
        settle(500 * tries);
        ASSERT_TRUE(click(left + 132, top + 345, 1));
        runUntilGtk([&] { return (small = find("Little Kovi")) != 0; }, 10);
    }
    ASSERT_NE(small, 0ul) << "no small window";
    ASSERT_TRUE(runUntilGtk([&] { return count("/ready") == 2; }, 60)) << "the small window's page never came";
    int x, y, w, h;
    ASSERT_TRUE(runUntilGtk([&] { return desktop.geometry(small, x, y, w, h) && desktop.activeWindow() == small; }));
    // Into its field (the narrow page's, not the tab's), once the page takes clicks.
    auto focused = [&] {
        return std::any_of(server.requests().begin(), server.requests().end(), [&](const auto& request) {
            return request.path == "/focused" && std::stoi("0" + request.query) <= w;
        });
    };
    for (int tries = 0; tries < 5 && !focused(); ++tries) {
        ASSERT_TRUE(click(x + w / 2, y + h / 2, 1));
        runUntilGtk(focused, 5);
    }
    ASSERT_TRUE(focused()) << "the small window's field never took the keys";
    ASSERT_TRUE(desktop.xdo("type --delay 40 draft"));
    ASSERT_TRUE(runUntilGtk([&] { return typed() == "draft"; }, 20)) << "the small window's field got " << typed();

    // Asked, then kept by Escape: each time the typing goes on where it was.
    auto ask = [&](unsigned long& question) {
        return desktop.xdo("key ctrl+q") && runUntilGtk([&] { return (question = find("Quit Kovi?")) != 0; }, 20);
    };
    auto escapeAndType = [&](const std::string& more) {
        ASSERT_TRUE(desktop.xdo("key Escape"));
        ASSERT_TRUE(runUntilGtk([&] { return find("Quit Kovi?") == 0; })) << "the question stays";
        EXPECT_TRUE(runUntilGtk([&] { return desktop.activeWindow() == small; })) << "the keys are elsewhere";
        const std::string text = typed() + more;
        ASSERT_TRUE(desktop.xdo("type --delay 40 " + more));
        EXPECT_TRUE(runUntilGtk([&] { return typed() == text; }, 20)) << "the small window's field holds " << typed();
    };
    unsigned long question = 0;
    ASSERT_TRUE(ask(question)) << "no question";
    settle(300);
    look("asked");
    EXPECT_EQ(desktop.transientFor(question), small) << (desktop.transientFor(question) == main ? "over the main window" : "");
    EXPECT_TRUE(above(question, small));
    escapeAndType("more");

    // A click on the small window: the question stays above it, and the keys with the question.
    ASSERT_TRUE(ask(question));
    ASSERT_TRUE(click(x + 20, y + h - 20, 1));
    settle(500);
    EXPECT_TRUE(above(question, small)) << "the small window came over the question";
    EXPECT_EQ(desktop.activeWindow(), question);
    escapeAndType("words");
    EXPECT_EQ(typed(), "draftmorewords");
    look("escaped");
    kill(kovi.pid(), SIGTERM);
    EXPECT_EQ(kovi.wait(30), 0) << home.read("stderr.log");
}

// A history.json that could not be read at start was set aside with a line on the terminal
// alone: the user found their history gone and no word why. The window now tells, naming the file
// and where its copy was kept, once the window is up.
TEST(Restart, AFileSetAsideAtStartIsToldInTheWindowWithItsName)
{
    TempDir home;
    prepareProfile(home.path(), false);
    const std::string profile = home.path() + "/data/KoviBrowser/";
    ASSERT_TRUE(g_file_set_contents((profile + "history.json").c_str(), "[{\"id\":", -1, nullptr));
    auto app = makeApplication(home.path());
    std::string heading;
    std::string body;
    app->signal_activate().connect(
        [&] {
            Glib::signal_idle().connect_once([&] {
                auto alertOpen = [&] { return app->keptAsideAlert() && app->keptAsideAlert()->isOpen(); };
                if (runUntilGtk(alertOpen, 30)) {
                    heading = adw_message_dialog_get_heading(app->keptAsideAlert()->dialog());
                    body = adw_message_dialog_get_body(app->keptAsideAlert()->dialog());
                }
                app->quit();
            });
        },
        true);
    ASSERT_EQ(app->run(0, nullptr), 0);
    app.reset();
    EXPECT_EQ(heading, "Saved data could not be read");
    EXPECT_NE(body.find("The file " + profile + "history.json could not be read."), std::string::npos) << body;
    const std::string marker = "A copy was kept aside as ";
    const std::size_t at = body.find(marker);
    ASSERT_NE(at, std::string::npos) << body;
    const std::string copy = body.substr(at + marker.size(), body.find(".\n", at) - at - marker.size());
    EXPECT_EQ(copy.rfind(profile + "history.json.unreadable-", 0), 0u) << copy;
    EXPECT_TRUE(fileExists(copy)) << copy;
    EXPECT_EQ(body.find("browser_state.json"), std::string::npos) << "only what was set aside is told";
}

// A page could make the program lose the whole history: every visit stored its own copy of the
// page's icon, up to 2 MB, and a page with a large icon that followed itself a hundred times grew
// history.json past the size read back, so the next start set it aside. Here the program, on a
// page declaring a 2 MB icon, follows it through a hundred more visits; after a real quit both
// state files are small, and a second start reads them: nothing set aside or said, every visit
// there, each icon stored drawn small.
TEST(Restart, APageWithAHugeIconFollowingItselfAHundredTimesLeavesTheFilesReadable)
{
    ensureGtk(); // the stored icons are decoded as the window decodes them
    constexpr int lastVisit = 100;
    constexpr std::size_t smallFile = 2'000'000;
    // Close to the largest icon the capture takes: stored whole in each of the 101 visits, it
    // would make history.json larger than the files are read back at.
    const std::string icon = noisePng(815, 815);
    ASSERT_GT(icon.size() * 4 / 3 * (lastVisit + 1), BrowserState::maxFileBytes);
    ASSERT_LE(icon.size(), FaviconCandidates::maxBodyBytes) << "an icon the capture takes";
    // A page goes on to the next a moment after its icon has reached the program: an icon is kept
    // only for the page it came for, and storing it takes a turn or two of the program's loop.
    std::set<int> iconSent;
    TempDir home;
    LoopbackServer server;
    auto visitOf = [](const LoopbackServer::Request& request) { return std::stoi(request.query.substr(2)); };
    auto pageUrl = [&](int visit) { return server.url("/page?n=" + std::to_string(visit)); };
    server.on("/page", [&](const LoopbackServer::Request& request) {
        const int visit = visitOf(request);
        const std::string n = std::to_string(visit);
        std::string html = "<!doctype html><title>Visit " + n + "</title><link rel=\"icon\" href=\"/icon.png?n=" + n + "\">";
        if (visit < lastVisit) {
            html += "<script>addEventListener('load', () => fetch('/next?n=" + n + "').then(r => r.text()).then(() => "
                    "setTimeout(() => { location.href = '" + pageUrl(visit + 1) + "'; }, 100)));</script>";
        }
        return LoopbackServer::Reply{200, html, "text/html"};
    });
    server.on("/icon.png", [&](const LoopbackServer::Request& request) {
        LoopbackServer::Reply reply{200, icon, "image/png"};
        reply.written = [&, visit = visitOf(request)] {
            iconSent.insert(visit);
            server.finishOpenReplies();
        };
        return reply;
    });
    server.on("/next", [&](const LoopbackServer::Request& request) {
        LoopbackServer::Reply reply{200, "go", "text/plain"};
        reply.holdBodyOpen = !iconSent.contains(visitOf(request));
        return reply;
    });
    auto iconsAsked = [&] {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const auto& request) { return request.path == "/icon.png"; });
    };
    prepareProfile(home.path(), false, {pageUrl(0)});
    const std::string profile = home.path() + "/data/KoviBrowser/";
    {
        Process kovi(home.path());
        ASSERT_TRUE(runUntilGtk([&] { return iconSent.contains(lastVisit); }, 120))
            << "icons sent for " << iconSent.size() << " visits\n" << home.read("stderr.log");
        // The last visit's icon is written with the reports of its visit.
        auto lastIconWritten = [&] {
            try {
                const HistoryItem newest = HistoryItem::fromJson(json::parse(home.read("data/KoviBrowser/history.json")).at(0));
                return newest.url.string() == pageUrl(lastVisit) && newest.favicon;
            } catch (const std::exception&) {
                return false;
            }
        };
        EXPECT_TRUE(runUntilGtk(lastIconWritten, 30)) << "the last visit's icon was not stored";
        kill(kovi.pid(), SIGTERM);
        ASSERT_EQ(kovi.wait(30), 0) << home.read("stderr.log");
    }
    EXPECT_LT(std::filesystem::file_size(profile + "history.json"), smallFile);
    EXPECT_LT(std::filesystem::file_size(profile + "browser_state.json"), smallFile);

    {
        const auto iconsBefore = iconsAsked();
        Process kovi(home.path());
        EXPECT_TRUE(runUntilGtk([&] { return iconsAsked() > iconsBefore; }, 60))
            << "the restored tab's page was not shown\n" << home.read("stderr.log");
        kill(kovi.pid(), SIGTERM);
        ASSERT_EQ(kovi.wait(30), 0) << home.read("stderr.log");
    }
    for (const char* log : {"stdout.log", "stderr.log"}) {
        const std::string printed = home.read(log);
        EXPECT_EQ(printed.find("unreadable"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("could not be read"), std::string::npos) << printed;
    }
    for (const auto& entry : std::filesystem::directory_iterator(profile))
        EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos) << entry.path();
    EXPECT_LT(std::filesystem::file_size(profile + "history.json"), smallFile);

    BrowserCore core({.dataDirectory = profile, .defaultsPath = "", .updateFeedUrl = "http://127.0.0.1:9/"});
    const std::vector<HistoryItem>& history = core.state().history();
    std::set<std::string> visited, pages;
    for (int visit = 0; visit <= lastVisit; ++visit)
        pages.insert(pageUrl(visit));
    int withIcon = 0;
    for (const HistoryItem& item : history) {
        visited.insert(item.url.string());
        if (!item.favicon)
            continue;
        ++withIcon;
        EXPECT_LE(item.favicon->size(), RecordLimits::maxFaviconBytes);
        auto picture = FaviconDecoder::decode(item.favicon->data(), item.favicon->size());
        ASSERT_TRUE(picture) << item.url.string();
        EXPECT_LE(std::max(picture->get_width(), picture->get_height()), RecordLimits::faviconSide);
    }
    EXPECT_EQ(visited, pages);
    EXPECT_EQ(history.size(), pages.size());
    ASSERT_FALSE(history.empty());
    EXPECT_TRUE(history.front().favicon) << "the last visit's icon";
    EXPECT_GT(withIcon, lastVisit / 2) << "most visits kept their icon";
}

TEST(Launch, AnAddressGivenByTheLauncherOpensInATab)
{
    // As the launcher entry's "%U" hands it over: the page becomes a tab, saved with the state.
    TempDir home;
    const std::string stateFile = home.path() + "/data/KoviBrowser/browser_state.json";
    const std::string page = "http://127.0.0.1:9/handed-over";
    Process kovi(home.path(), {page});
    EXPECT_TRUE(runUntilGtk(
        [&] { return fileExists(stateFile) && home.read("data/KoviBrowser/browser_state.json").find(page) != std::string::npos; },
        20));
    kill(kovi.pid(), SIGTERM);
    EXPECT_EQ(kovi.wait(20), 0) << home.read("stderr.log");
}

TEST(Launch, ALaterStartOnTheProfileHandsItsAddressToTheRunningCopyWithoutASessionBus)
{
    // With no session bus only the profile's lock keeps a second copy from saving over the first
    // one's tabs and history at their quits. Each start prints into a folder of its own.
    TempDir home, secondLogs, thirdLogs, fourthLogs;
    LoopbackServer server;
    for (const char* path : {"/first", "/second", "/late"})
        server.on(path, LoopbackServer::Reply{200, std::string("<title>Page</title>") + path, "text/html"});
    const std::vector<std::pair<std::string, std::string>> profile{
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"HOME", home.path()}, {"XDG_DATA_HOME", home.path() + "/data"},
        {"XDG_CONFIG_HOME", home.path() + "/config"}, {"XDG_CACHE_HOME", home.path() + "/cache"}};
    const std::string state = "data/KoviBrowser/browser_state.json";
    const auto saved = [&](const std::string& file, const std::string& text) {
        return home.exists(file) && home.read(file).find(text) != std::string::npos;
    };

    Process first(home.path(), {server.url("/first")}, profile);
    ASSERT_TRUE(runUntilGtk([&] { return saved(state, server.url("/first")); }, 30)) << home.read("stderr.log");
    // What the launcher may not open is refused on the way, as it is at a first start.
    Process second(secondLogs.path(), {server.url("/second"), "javascript:alert(1)"}, profile);
    EXPECT_EQ(second.wait(20), 0) << secondLogs.read("stderr.log");
    EXPECT_EQ(secondLogs.read("stderr.log"), "");
    EXPECT_TRUE(runUntilGtk([&] { return saved(state, server.url("/second")); }, 20)) << home.read(state);
    // No address: the running copy shows its window.
    Process third(thirdLogs.path(), {}, profile);
    EXPECT_EQ(third.wait(20), 0) << thirdLogs.read("stderr.log");

    // A copy that does not answer is named, and the start writes nothing of the profile.
    kill(first.pid(), SIGSTOP);
    const std::string before = home.read(state);
    Process fourth(fourthLogs.path(), {server.url("/late")}, profile);
    EXPECT_EQ(fourth.wait(40), 1);
    EXPECT_NE(fourthLogs.read("stderr.log").find("Kovi already runs with this profile"), std::string::npos)
        << fourthLogs.read("stderr.log");
    EXPECT_TRUE(home.read(state) == before) << "the state file changed";
    kill(first.pid(), SIGCONT);

    EXPECT_TRUE(runUntilGtk([&] { return saved("data/KoviBrowser/history.json", server.url("/second")); }, 20));
    kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.wait(20), 0) << home.read("stderr.log");
    EXPECT_TRUE(saved(state, server.url("/first")));
    EXPECT_TRUE(saved(state, server.url("/second")));
    EXPECT_FALSE(saved(state, server.url("/late")));
    EXPECT_FALSE(saved(state, "javascript:"));
    EXPECT_NE(home.read("stderr.log").find("Kovi can't open javascript:alert(1)"), std::string::npos);
    EXPECT_TRUE(saved("data/KoviBrowser/history.json", server.url("/first")));
}

TEST(Appearance, DarkModeAndGlassSurviveARestartAndApplyAtOnce)
{
    TempDir dir;
    {
        AppHarness h(dir.path());
        EXPECT_TRUE(h.ctx().appearance.isDarkMode()); // first launch: dark, opaque
        EXPECT_FALSE(h.ctx().appearance.isGlassEnabled());
        EXPECT_FALSE(h.ctx().defaults.contains("isDarkMode"));
        EXPECT_TRUE(adw_style_manager_get_dark(adw_style_manager_get_default()));
        h.app->commands().activate("appearance", Glib::Variant<Glib::ustring>::create("light"));
        h.app->commands().activate("glass");
        EXPECT_FALSE(adw_style_manager_get_dark(adw_style_manager_get_default()));
        EXPECT_TRUE(h.window().has_css_class("kovi-glass"));
    }
    {
        AppHarness h(dir.path());
        EXPECT_FALSE(h.ctx().appearance.isDarkMode());
        EXPECT_TRUE(h.ctx().appearance.isGlassEnabled());
        EXPECT_TRUE(h.window().has_css_class("kovi-light"));
        EXPECT_TRUE(h.window().has_css_class("kovi-glass"));
        EXPECT_EQ(adw_style_manager_get_color_scheme(adw_style_manager_get_default()), ADW_COLOR_SCHEME_FORCE_LIGHT);
    }
}

} // namespace
} // namespace kovi::test
