// The program itself on a desktop of the test's own, seen and driven from outside as a user
// would: where its windows and alerts open, and what the window manager adds to them.
#include "app_fixture.h"
#include "support/kovi_process.h"
#include "support/loopback_server.h"
#include "support/private_desktop.h"

#include "core/support/text.h"

#include <csignal>
#include <cstdlib>

namespace kovi::test {
namespace {

// A profile past the welcome screen and the onboarding, with a library that cannot be read
// when `libraryContents` is not JSON of one, and tabs on these addresses (the last one shown).
void prepareProfile(const TempDir& dir, const std::string& libraryContents, const std::vector<std::string>& tabs = {})
{
    const std::string home = dir.path();
    {
        BrowserCore core({.dataDirectory = home + "/data/KoviBrowser",
                          .defaultsPath = home + "/config/KoviBrowser/defaults.json",
                          .updateFeedUrl = "http://127.0.0.1:9/"});
        core.auth().continueAsGuest();
        core.preferences().set(prefs::hasCompletedOnboarding, true);
        for (const std::string& url : tabs)
            core.state().addTab(makeTab(core.state(), url));
        core.state().saveState();
    }
    if (!libraryContents.empty())
        dir.write("data/KoviBrowser/library.json", libraryContents);
}

// The shown window of this title; 0 when none is.
unsigned long shownTitled(PrivateDesktop& desktop, const std::string& title)
{
    for (unsigned long window : desktop.windowsBottomToTop()) {
        if (desktop.title(window) == title)
            return window;
    }
    return 0;
}

// The titles of the shown windows that begin with `start`, one after the other.
std::string titlesStarting(PrivateDesktop& desktop, const std::string& start)
{
    std::string titles;
    for (unsigned long window : desktop.windowsBottomToTop()) {
        if (const std::string title = desktop.title(window); title.starts_with(start))
            titles += "\"" + title + "\" ";
    }
    return titles;
}

// How often the pages asked the server for `path`; the query of the last such request.
std::size_t asked(const LoopbackServer& server, const std::string& path, std::string* lastQuery = nullptr)
{
    std::size_t count = 0;
    for (const auto& request : server.requests()) {
        if (request.path == path) {
            ++count;
            if (lastQuery)
                *lastQuery = request.query;
        }
    }
    return count;
}

bool clickAt(PrivateDesktop& desktop, int x, int y, int button = 1)
{
    return desktop.xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
}

// An alert raised while the window was being built (a library.json that cannot be read) opened
// below the browser window, with and without a window manager: the alert is modal, so the window
// ignored every click and key and looked dead until the alert was raised by hand.
class StartupAlertTest : public ::testing::TestWithParam<bool> {};

TEST_P(StartupAlertTest, TheAlertIsAboveTheWindowItSpeaksForAndAfterOkTheWindowTakesClicksAndKeys)
{
    const bool windowManager = GetParam();
    PrivateDesktop desktop(windowManager);
    ASSERT_TRUE(desktop.ready()) << "no private X server" << (windowManager ? " with openbox" : "");
    TempDir home;
    prepareProfile(home, "garbage");
    Process kovi(home.path(), {}, {{"DISPLAY", desktop.display()}});

    // The browser window and its alert, both shown; whether the alert lies above the window.
    unsigned long window = 0, alert = 0;
    auto alertOnTop = [&] {
        window = alert = 0;
        std::size_t windowAt = 0, alertAt = 0;
        const auto shown = desktop.windowsBottomToTop();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (desktop.transientFor(shown[i])) {
                alert = shown[i];
                alertAt = i;
            } else if (desktop.title(shown[i]) == "Kovi") {
                window = shown[i];
                windowAt = i;
            }
        }
        return window && alert && desktop.transientFor(alert) == window && alertAt > windowAt;
    };
    ASSERT_TRUE(runUntilGtk(alertOnTop, 40)) << "window " << window << ", alert " << alert;
    EXPECT_EQ(desktop.title(alert), "Library could not be read");
    // It stays there once the window has painted and loaded what comes after.
    settle(1500);
    EXPECT_TRUE(alertOnTop());
    if (const char* folder = std::getenv("KOVI_SCREENSHOT_DIR"))
        desktop.screenshot(std::string(folder) + (windowManager ? "/startup-alert-openbox.png" : "/startup-alert.png"));

    // OK: with a window manager the alert has the keyboard; without one, a click on its button.
    if (windowManager) {
        ASSERT_TRUE(runUntilGtk([&] { return desktop.activeWindow() == alert; })) << "the alert has the keyboard";
        ASSERT_TRUE(desktop.xdo("key Return"));
    } else {
        int x, y, width, height;
        ASSERT_TRUE(desktop.geometry(alert, x, y, width, height));
        ASSERT_TRUE(desktop.xdo("mousemove " + std::to_string(x + width / 2) + " " + std::to_string(y + height - 20)
                                + " click 1"));
    }
    ASSERT_TRUE(runUntilGtk([&] { return !alertOnTop() && !alert; })) << "the alert goes";

    // The window answers: a click into it, then the quit key ends the program.
    int x, y, width, height;
    ASSERT_TRUE(desktop.geometry(window, x, y, width, height));
    ASSERT_TRUE(desktop.xdo("mousemove " + std::to_string(x + width / 2) + " " + std::to_string(y + height / 2)
                            + " click 1"));
    if (windowManager) {
        ASSERT_TRUE(runUntilGtk([&] { return desktop.activeWindow() == window; }));
    }
    ASSERT_TRUE(desktop.xdo("key ctrl+q"));
    EXPECT_EQ(kovi.wait(30), 0) << home.read("stderr.log");
    EXPECT_EQ(home.read("data/KoviBrowser/library.json"), "garbage") << "the file is left as it is";
}

INSTANTIATE_TEST_SUITE_P(Desktops, StartupAlertTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Openbox" : "NoWindowManager"); });

// Under a window manager the settings window opened at the screen's corner (it was attached to
// no window), and the library got the desktop's title bar and buttons above its own heading and
// close button. Each opens over the browser window's middle, with only its own title bar.
TEST(SecondaryWindows, OpenOverTheBrowserWindowWithTheirOwnTitleBarOnly)
{
    PrivateDesktop desktop(true);
    ASSERT_TRUE(desktop.ready()) << "no private X server with openbox";
    TempDir home;
    prepareProfile(home, "");
    Process kovi(home.path(), {}, {{"DISPLAY", desktop.display()}});

    auto find = [&](const std::string& title) { return shownTitled(desktop, title); };
    unsigned long browser = 0;
    ASSERT_TRUE(runUntilGtk([&] { return (browser = find("Kovi")) != 0; }, 40));
    // The browser window draws its own frame: the desktop adds nothing around it.
    EXPECT_EQ(desktop.frameExtents(browser), (std::vector<long>{0, 0, 0, 0}));

    struct Case {
        const char* keys;
        const char* title;
    };
    for (const Case& c : {Case{"ctrl+comma", "Settings"}, Case{"ctrl+shift+b", "Library"}}) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(runUntilGtk([&] { return desktop.activeWindow() == browser; }));
        ASSERT_TRUE(desktop.xdo(std::string("key ") + c.keys));
        unsigned long window = 0;
        ASSERT_TRUE(runUntilGtk([&] { return (window = find(c.title)) != 0 && !desktop.frameExtents(window).empty(); }));
        EXPECT_EQ(desktop.transientFor(window), browser);
        EXPECT_EQ(desktop.frameExtents(window), (std::vector<long>{0, 0, 0, 0})) << "a title bar of the desktop's";
        // The desktop places both windows in its own time (the browser window too, after it was
        // first shown): the new one comes over the browser window's middle.
        std::string where;
        auto overTheMiddle = [&] {
            int bx, by, bwidth, bheight, x, y, width, height;
            if (!desktop.geometry(browser, bx, by, bwidth, bheight) || !desktop.geometry(window, x, y, width, height))
                return false;
            where = "at " + std::to_string(x) + "," + std::to_string(y) + " over " + std::to_string(bx) + ","
                    + std::to_string(by) + " " + std::to_string(bwidth) + "x" + std::to_string(bheight);
            return std::abs(x + width / 2 - (bx + bwidth / 2)) <= bwidth / 10
                   && std::abs(y + height / 2 - (by + bheight / 2)) <= bheight / 10;
        };
        EXPECT_TRUE(runUntilGtk(overTheMiddle)) << where;
        if (const char* folder = std::getenv("KOVI_SCREENSHOT_DIR"))
            desktop.screenshot(std::string(folder) + "/openbox-" + c.title + ".png");
        ASSERT_TRUE(desktop.xdo("key Escape"));
        ASSERT_TRUE(runUntilGtk([&] { return find(c.title) == 0; }));
    }
    ASSERT_TRUE(runUntilGtk([&] { return desktop.activeWindow() == browser; }));
    ASSERT_TRUE(desktop.xdo("key ctrl+q"));
    EXPECT_EQ(kovi.wait(30), 0);
}

// The program on a desktop with openbox, on a profile with these tabs (the last one shown), its
// pages served by `server`.
struct DesktopRun {
    DesktopRun(LoopbackServer& pages, const std::vector<std::string>& paths) : server(pages)
    {
        std::vector<std::string> tabs;
        for (const std::string& path : paths)
            tabs.push_back(server.url(path));
        prepareProfile(home, "", tabs);
        if (desktop.ready())
            kovi = std::make_unique<Process>(home.path(), std::vector<std::string>{},
                                             std::vector<std::pair<std::string, std::string>>{{"DISPLAY", desktop.display()}});
    }
    // The browser window, shown, with the keys.
    bool shown()
    {
        return kovi && runUntilGtk([&] { return (window = shownTitled(desktop, "Kovi")) != 0; }, 40)
               && runUntilGtk([&] { return desktop.activeWindow() == window; }) && desktop.geometry(window, x, y, width, height);
    }
    bool key(const std::string& keys) { return desktop.xdo("key " + keys); }
    bool type(const std::string& text) { return desktop.xdo("type --delay 40 '" + text + "'"); }
    // The tab at this place in the sidebar, by its key, from the browser window.
    bool showTab(int place)
    {
        return runUntilGtk([&] { return desktop.activeWindow() == window; }) && key("ctrl+" + std::to_string(place));
    }
    // Clicks the page's field at (atX, atY) until the page tells it has the keys ("/focused"),
    // then types `text` there, until the page tells it holds it ("/typed?<text>").
    bool typeInto(int atX, int atY, const std::string& text)
    {
        const std::size_t before = asked(server, "/focused");
        for (int tries = 0; tries < 5 && asked(server, "/focused") == before; ++tries) {
            clickAt(desktop, atX, atY);
            runUntilGtk([&] { return asked(server, "/focused") > before; }, 5);
        }
        std::string typed;
        return type(text) && runUntilGtk([&] { return asked(server, "/typed", &typed) && typed == text; }, 20);
    }
    // Ends the program as a session's end does; its exit status.
    int stop()
    {
        kill(kovi->pid(), SIGTERM);
        return kovi->wait(30);
    }

    LoopbackServer& server;
    PrivateDesktop desktop{true};
    TempDir home;
    std::unique_ptr<Process> kovi;
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// A field that tells the server when it takes the keys and what it holds at each keystroke, and
// then has its page ask before it goes.
constexpr const char* toldField = "f.addEventListener('focus', () => fetch('/focused'));"
    "f.addEventListener('input', () => { onbeforeunload = e => { e.preventDefault(); e.returnValue = ''; };"
    " fetch('/typed?' + f.value); });";

// With a page's calendar, list of choices or menu open, Ctrl+Q and Ctrl+W put the program's
// question under it: on X11 a popup lies above every window, so it covered the question's text
// and buttons, Escape and Return went to a question out of sight, and a click on its button
// landed on the calendar. The popup closes as the question comes, and the keys are the question's.
TEST(PagePopups, AQuestionOverTheWindowClosesThePagesPopupFirstAndHasTheKeys)
{
    LoopbackServer server;
    server.on("/form", LoopbackServer::Reply{200, std::string("<!doctype html><title>Form</title><body style='margin:0'>"
        "<input type=date style='position:fixed;right:40px;top:40px;width:300px;height:60px;font-size:30px'>"
        "<select style='position:fixed;right:40px;top:200px;width:300px;height:60px;font-size:30px'>"
        "<option>one<option>two<option>three</select>"
        "<textarea id=f style='position:fixed;right:40px;top:340px;width:300px;height:200px'></textarea><script>")
        + toldField + "fetch('/ready');</script>", "text/html", {}});
    DesktopRun run(server, {"/form"});
    ASSERT_TRUE(run.desktop.ready()) << "no private X server with openbox";
    ASSERT_TRUE(run.shown()) << "no window";
    ASSERT_TRUE(runUntilGtk([&] { return asked(server, "/ready") == 1; }, 60)) << "the page never came";
    // Where the page's fields lie: the page fills the window up to a narrow margin on the right.
    const int right = run.x + run.width - 10, top = run.y + 10;
    ASSERT_TRUE(run.typeInto(right - 190, top + 440, "draft")) << "the field never held the typing";

    struct Case {
        const char* popup;
        int x, y, button;
        const char* keys;
        const char* question;
    };
    for (const Case& c : {Case{"calendar", right - 320, top + 70, 1, "ctrl+q", "Quit Kovi?"},
                          Case{"list", right - 190, top + 230, 1, "ctrl+w", "Leave this page?"},
                          Case{"menu", right - 190, top + 440, 3, "ctrl+q", "Quit Kovi?"}}) {
        SCOPED_TRACE(c.popup);
        ASSERT_TRUE(clickAt(run.desktop, c.x, c.y, c.button));
        ASSERT_TRUE(runUntilGtk([&] { return !run.desktop.popups().empty(); }, 20)) << "no " << c.popup;
        settle(300);
        ASSERT_TRUE(run.key(c.keys));
        unsigned long question = 0;
        ASSERT_TRUE(runUntilGtk([&] { return (question = shownTitled(run.desktop, c.question)) != 0; }, 20))
            << "no question";
        EXPECT_TRUE(runUntilGtk([&] { return run.desktop.popups().empty(); }, 5))
            << "the " << c.popup << " lies over the question";
        EXPECT_TRUE(runUntilGtk([&] { return run.desktop.activeWindow() == question; })) << "the keys are elsewhere";
        ASSERT_TRUE(run.key("Escape"));
        ASSERT_TRUE(runUntilGtk([&] { return shownTitled(run.desktop, c.question) == 0; })) << "Escape missed it";
        if (!run.desktop.popups().empty())
            run.key("Escape"); // left open: out of the next case's way
    }
    EXPECT_EQ(run.stop(), 0) << run.home.read("stderr.log");
}

// A page out of sight put its print dialog or its file chooser over the page the user looked at:
// titled only "Print" or "Select File", it took what the user typed, printed the hidden page and
// gave it the file chosen. Each is the page's own now: asked for out of sight it comes once the
// user shows the page, named for it, and a file chooser comes only from the user's click or key
// on a control of the page, not from the keys typed into it.
TEST(PageDialogsOutOfSight, ComeWithTheirPageNamedForItAndAChooserOnlyFromTheUser)
{
    LoopbackServer server;
    auto page = [&](const std::string& title, const std::string& body) {
        server.on("/" + text::lowercased(title), LoopbackServer::Reply{200, "<!doctype html><title>" + title
            + "</title><body style='margin:0'>" + body + "<script>fetch('/ready?" + title + "');</script>",
            "text/html", {}});
    };
    page("Plain", "");
    // Asks for a file at each key typed into its field, and 1.5 s after its button is pressed.
    page("Upload", std::string("<input type=file id=i><textarea id=f style='position:fixed;right:40px;top:300px;"
         "width:300px;height:100px'></textarea><button style='position:fixed;right:40px;top:40px;width:300px;"
         "height:200px' onclick='setTimeout(pick, 1500)'>Upload</button><script>") + toldField
         + "function pick() { fetch('/picking'); i.showPicker(); } f.addEventListener('keydown', pick);"
         "i.oncancel = () => fetch('/cancelled'); i.onchange = () => fetch('/chosen?' + i.files[0].name);</script>");
    // Prints once out of sight.
    page("Receipt", "<script>let left = false; document.addEventListener('visibilitychange', () => {"
         " if (document.hidden && !left) { left = true; setTimeout(() => { print(); fetch('/printed'); }, 300); } });"
         "</script>");
    DesktopRun run(server, {"/plain", "/upload", "/receipt"});
    ASSERT_TRUE(run.desktop.ready()) << "no private X server with openbox";
    ASSERT_TRUE(run.shown()) << "no window";
    run.home.write("notes.txt", "notes");
    auto dialogs = [&] { return titlesStarting(run.desktop, "Print") + titlesStarting(run.desktop, "Select File"); };
    // `title` comes over the browser window, alone of its kind, with the keys, and goes with the
    // answer typed (Escape for none).
    auto comesAndGoes = [&](const std::string& title, const std::string& answer) {
        unsigned long dialog = 0;
        if (!runUntilGtk([&] { return (dialog = shownTitled(run.desktop, title)) != 0; }, 20))
            return "no dialog, but " + dialogs();
        if (run.desktop.transientFor(dialog) != run.window || dialogs() != "\"" + title + "\" ")
            return "not alone over the window: " + dialogs();
        if (!runUntilGtk([&] { return run.desktop.activeWindow() == dialog; }))
            return std::string("the keys are elsewhere");
        if (!(answer.empty() || run.type(answer)) || !run.key(answer.empty() ? "Escape" : "Return")
            || !runUntilGtk([&] { return shownTitled(run.desktop, title) == 0; }))
            return std::string("it stays");
        return std::string();
    };
    // Nothing comes over the page in sight, however long the page waits.
    auto nothingComes = [&] {
        settle(1500);
        return dialogs().empty();
    };

    // The receipt prints once out of sight: its dialog waits for it.
    ASSERT_TRUE(runUntilGtk([&] { return asked(server, "/ready") == 1; }, 60)) << "the receipt never came";
    ASSERT_TRUE(run.showTab(1));
    ASSERT_TRUE(runUntilGtk([&] { return asked(server, "/printed") == 1; }, 20)) << "the receipt did not print";
    ASSERT_TRUE(nothingComes()) << "over the page in sight: " << dialogs();
    ASSERT_TRUE(run.showTab(3));
    ASSERT_EQ(comesAndGoes("Print \u2014 \u2068Receipt\u2069", ""), "");

    // A key typed into the upload page's field asks for a file: refused.
    ASSERT_TRUE(run.showTab(2));
    ASSERT_TRUE(runUntilGtk([&] { return asked(server, "/ready") == 3; }, 60)) << "the upload page never came";
    ASSERT_TRUE(run.typeInto(run.x + run.width - 200, run.y + 360, "a")) << "the field never held the typing";
    ASSERT_TRUE(runUntilGtk([&] { return asked(server, "/cancelled") == 1; }, 20)) << "not refused: " << dialogs();
    ASSERT_TRUE(nothingComes()) << "over the page: " << dialogs();
    // Asked for by the user, it waits for the page the user left at once, and takes the file.
    ASSERT_TRUE(clickAt(run.desktop, run.x + run.width - 200, run.y + 150) && run.showTab(1));
    ASSERT_TRUE(runUntilGtk([&] { return asked(server, "/picking") == 2; }, 20)) << "the page never asked";
    ASSERT_TRUE(nothingComes()) << "over the page in sight: " << dialogs();
    ASSERT_TRUE(run.showTab(2));
    ASSERT_EQ(comesAndGoes("Select File \u2014 \u2068Upload\u2069", run.home.path() + "/notes.txt"), "");
    std::string chosen;
    EXPECT_TRUE(runUntilGtk([&] { return asked(server, "/chosen", &chosen) == 1; }, 20)) << "the page got no file";
    EXPECT_EQ(chosen, "notes.txt");
    EXPECT_EQ(run.stop(), 0) << run.home.read("stderr.log");
}

// A page that printed again once its dialog was cancelled kept the program running after the
// user closed the window and answered Quit: its new dialog came up alone, the window gone, and
// the program ran on until it was answered. Once the quit is answered no page opens a dialog,
// the one up goes, and the program ends.
TEST(PageDialogsAtTheEnd, OnceTheQuitIsAnsweredNoPrintDialogHoldsTheProgram)
{
    LoopbackServer server;
    server.on("/draft", LoopbackServer::Reply{200, std::string("<!doctype html><title>Draft</title><body style='margin:0'>"
        "<textarea id=f style='position:fixed;left:0;top:0;width:100%;height:100%'></textarea><script>")
        + toldField + "</script>", "text/html", {}});
    server.on("/loop", LoopbackServer::Reply{200, "<!doctype html><title>Loop</title><script>"
        "function again() { print(); setTimeout(again, 1500); } onload = () => setTimeout(again, 300);</script>",
        "text/html", {}});
    DesktopRun run(server, {"/loop", "/draft"});
    ASSERT_TRUE(run.desktop.ready()) << "no private X server with openbox";
    ASSERT_TRUE(run.shown()) << "no window";
    ASSERT_TRUE(run.typeInto(run.x + run.width - 200, run.y + run.height / 2, "kept")) << "the draft never held it";

    const std::string printing = "Print \u2014 \u2068Loop\u2069";
    ASSERT_TRUE(run.showTab(1));
    unsigned long dialog = 0;
    ASSERT_TRUE(runUntilGtk([&] { return (dialog = shownTitled(run.desktop, printing)) != 0; }, 60))
        << "no print dialog, but " << titlesStarting(run.desktop, "");
    ASSERT_TRUE(runUntilGtk([&] { return run.desktop.activeWindow() == dialog; }) && run.key("Escape"));
    ASSERT_TRUE(runUntilGtk([&] { return shownTitled(run.desktop, printing) == 0; })) << "the dialog stays";
    // The window's close, as the desktop's button does: the draft asks, and meanwhile the page
    // prints again, over the question.
    ASSERT_TRUE(runUntilGtk([&] { return run.desktop.activeWindow() == run.window; }));
    ASSERT_TRUE(run.key("alt+F4"));
    unsigned long question = 0;
    ASSERT_TRUE(runUntilGtk([&] { return (question = shownTitled(run.desktop, "Quit Kovi?")) != 0; }, 20));
    ASSERT_TRUE(runUntilGtk([&] { return shownTitled(run.desktop, printing) != 0; }, 20)) << "no print again";
    int x, y, width, height;
    ASSERT_TRUE(run.desktop.xdo("windowactivate --sync " + std::to_string(question)));
    ASSERT_TRUE(run.desktop.geometry(question, x, y, width, height));
    ASSERT_TRUE(clickAt(run.desktop, x + width * 3 / 4, y + height - 20)) << "Quit";
    EXPECT_EQ(run.kovi->wait(30), 0) << "the program runs on with " << titlesStarting(run.desktop, "");
}

} // namespace
} // namespace kovi::test
