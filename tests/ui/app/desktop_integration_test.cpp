// What the desktop sees of the program: the application icon, found in the build tree as well as
// installed, on every window; addresses handed over by the launcher, each opened in a tab and
// saved at once, however many come at once; and one copy per profile, on a session bus too.
#include "app_runs.h"
#include "support/kovi_process.h"
#include "support/loopback_server.h"

#include <giomm/file.h>
#include <glibmm/convert.h>
#include <gtkmm/icontheme.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace kovi::test {
namespace {

TEST(ApplicationIcon, EveryWindowNamesItAndTheBundledThemeHasItInColourAndSymbolic)
{
    TempDir dir;
    AppHarness h(dir.path());
    const std::string id = KoviApplication::applicationId;
    EXPECT_EQ(std::string(h.window().get_icon_name()), id);
    EXPECT_EQ(std::string(Gtk::Window::get_default_icon_name()), id);

    // Uninstalled, the icon comes from the bundle; a missing one would show as a broken image.
    auto theme = Gtk::IconTheme::get_for_display(h.window().get_display());
    for (const std::string& name : {id, id + "-symbolic"}) {
        auto icon = theme->lookup_icon(name, 128);
        ASSERT_TRUE(icon) << name;
        EXPECT_EQ(std::string(icon->get_icon_name()), name);
        auto file = icon->get_file();
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->get_uri(), "resource:///app/kovi/Browser/icons/scalable/apps/" + name + ".svg");
    }
    EXPECT_FALSE(theme->lookup_icon(id, 128)->is_symbolic());
}

class OpenAddresses : public ::testing::Test {
protected:
    void SetUp() override { h = std::make_unique<AppHarness>(dir.path()); }
    BrowserState& state() { return h->ctx().state; }
    std::vector<std::string> tabUrls()
    {
        std::vector<std::string> urls;
        for (const auto& [id, tab] : state().tabs())
            urls.push_back(tab.url.string());
        std::sort(urls.begin(), urls.end());
        return urls;
    }
    void open(const std::vector<std::string>& uris)
    {
        std::vector<Glib::RefPtr<Gio::File>> files;
        for (const auto& uri : uris)
            files.push_back(Gio::File::create_for_uri(uri));
        h->app->open(files);
    }

    TempDir dir;
    std::unique_ptr<AppHarness> h;
};

TEST_F(OpenAddresses, EachOpensInANewTabOfTheCurrentSpaceTheFirstShown)
{
    const std::string page = Glib::filename_to_uri(dir.path() + "/page.html");
    const std::vector<std::string> before = tabUrls();
    open({"http://127.0.0.1:9/first", page});
    std::vector<std::string> urls = tabUrls();
    ASSERT_EQ(urls.size(), before.size() + 2);
    EXPECT_NE(std::find(urls.begin(), urls.end(), "http://127.0.0.1:9/first"), urls.end());
    EXPECT_NE(std::find(urls.begin(), urls.end(), page), urls.end());
    ASSERT_TRUE(state().activeTabId());
    const Tab& active = state().tabs().at(*state().activeTabId());
    EXPECT_EQ(active.url.string(), "http://127.0.0.1:9/first");
    EXPECT_EQ(active.spaceId, state().currentSpaceId());
    EXPECT_TRUE(h->window().get_visible());
}

TEST_F(OpenAddresses, SchemesThatRunScriptOrReachInsideAreRefused)
{
    const std::vector<std::string> before = tabUrls();
    const auto active = state().activeTabId();
    open({"javascript:alert(1)", "data:text/html,<script>alert(1)</script>", "about:config"});
    EXPECT_EQ(tabUrls(), before);
    EXPECT_EQ(state().activeTabId(), active);
}

// The engine's page processes the program started that still run.
int pageProcesses(pid_t program)
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        const auto nameStart = std::getline(stat, line) ? line.find('(') : std::string::npos;
        const auto nameEnd = line.rfind(')');
        if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart)
            continue;
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = 0;
        // The kernel keeps the first 15 letters of a process's name.
        if (rest >> state >> parent && parent == program &&
            line.substr(nameStart + 1, nameEnd - nameStart - 1) == "WebKitWebProces")
            ++count;
    }
    return count;
}

// A profile's folders, for a start of the program on it (its output goes elsewhere).
std::vector<std::pair<std::string, std::string>> profileAt(const std::string& home, const std::string& bus)
{
    return {{"DBUS_SESSION_BUS_ADDRESS", bus}, {"HOME", home}, {"XDG_DATA_HOME", home + "/data"},
            {"XDG_CONFIG_HOME", home + "/config"}, {"XDG_CACHE_HOME", home + "/cache"}};
}

bool savedIn(const TempDir& home, const std::string& text)
{
    const std::string state = "data/KoviBrowser/browser_state.json";
    return home.exists(state) && home.read(state).find(text) != std::string::npos;
}

// A later start with 300 addresses made each the shown tab in turn, and each shown tab starts a
// page process: at about 120 the display refused more clients and the running copy aborted, the
// addresses lost, while the later start said the copy did not answer. The first address is shown
// now and the others wait as restored tabs do: the copy keeps every one, runs a few page
// processes, and takes the next start's address.
TEST(HandedOver, ThreeHundredAddressesAreAllKeptAndStartAFewPageProcesses)
{
    TempDir home, manyLogs, laterLogs;
    prepareProfile(home.path(), false, {"http://127.0.0.1:9/before"});
    const auto profile = profileAt(home.path(), "disabled:");
    Process first(home.path(), {}, profile);
    ASSERT_TRUE(runUntilGtk([&] { return pageProcesses(first.pid()) > 0; }, 60)) << home.read("stderr.log");

    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("http://127.0.0.1:9/many/" + std::to_string(i));
    Process manyAtOnce(manyLogs.path(), many, profile);
    EXPECT_EQ(manyAtOnce.wait(40), 0) << manyLogs.read("stderr.log");
    Process later(laterLogs.path(), {"http://127.0.0.1:9/later"}, profile);
    EXPECT_EQ(later.wait(40), 0) << laterLogs.read("stderr.log");
    EXPECT_TRUE(runUntilGtk([&] { return savedIn(home, "/later"); }, 20));
    // The page shown before, the first address and the later one, and a spare or two.
    EXPECT_LE(pageProcesses(first.pid()), 5);

    kill(first.pid(), SIGTERM);
    ASSERT_EQ(first.wait(30), 0) << home.read("stderr.log");
    const std::set<std::string> tabs = savedTabs(home.path());
    EXPECT_EQ(tabs.size(), 302u);
    for (const std::string& address : many)
        EXPECT_TRUE(tabs.contains(address)) << address;
}

// After a later start handed over its addresses and was answered, the tab shown was left out of
// the saved tabs until its page came: a kill -9 meanwhile lost that address.
TEST(HandedOver, EveryAddressIsSavedOnceTheLaterStartIsAnswered)
{
    LoopbackServer server;
    LoopbackServer::Reply unanswered;
    unanswered.neverAnswer = true;
    server.on("/shown", unanswered);
    TempDir home, laterLogs;
    prepareProfile(home.path(), false, {"http://127.0.0.1:9/before"});
    const auto profile = profileAt(home.path(), "disabled:");
    Process first(home.path(), {}, profile);
    ASSERT_TRUE(runUntilGtk([&] { return pageProcesses(first.pid()) > 0; }, 60)) << home.read("stderr.log");
    const std::vector<std::string> handed{server.url("/shown"), "http://127.0.0.1:9/second",
                                          "http://127.0.0.1:9/third"};
    Process later(laterLogs.path(), handed, profile);
    EXPECT_EQ(later.wait(40), 0) << laterLogs.read("stderr.log");
    ASSERT_TRUE(runUntilGtk([&] { return !server.requests().empty(); }, 30)) << "the first address was not shown";

    kill(first.pid(), SIGKILL);
    ASSERT_TRUE(runUntilGtk([&] { return first.exited(); }, 20));
    std::set<std::string> expected(handed.begin(), handed.end());
    expected.insert("http://127.0.0.1:9/before");
    EXPECT_EQ(savedTabs(home.path()), expected);
}

// A session bus of the test's own, which starts no service.
class SessionBus {
public:
    explicit SessionBus(const TempDir& dir)
        : m_address("unix:path=" + dir.file("bus"))
    {
        dir.write("bus.conf", "<busconfig><type>session</type><listen>" + m_address +
                                  "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>");
        const std::string config = "--config-file=" + dir.file("bus.conf");
        std::vector<gchar*> argv{const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--nofork"),
                                 const_cast<gchar*>(config.c_str()), nullptr};
        GError* error = nullptr;
        if (!g_spawn_async(nullptr, argv.data(), nullptr,
                           GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                       G_SPAWN_STDERR_TO_DEV_NULL),
                           nullptr, nullptr, &m_pid, &error)) {
            ADD_FAILURE() << "cannot start dbus-daemon: " << error->message;
            g_clear_error(&error);
            return;
        }
        m_ready = runUntilGtk([&] { return dir.exists("bus"); }, 20);
    }
    ~SessionBus()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            g_spawn_close_pid(m_pid);
        }
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool ready() const { return m_ready; }
    const std::string& address() const { return m_address; }

private:
    std::string m_address;
    GPid m_pid = -1;
    bool m_ready = false;
};

// The program's shown window, once one is there; empty when none comes.
std::string windowOf(const Process& kovi)
{
    std::string window;
    runUntilGtk([&] {
        window = capture("xdotool search --onlyvisible --pid " + std::to_string(kovi.pid()) + " 2>/dev/null");
        return !window.empty();
    }, 30);
    return window;
}

// With a session bus, a start on another profile (other XDG folders) handed its address to the
// copy running on the first: it opened there, with that profile's cookies, and the other profile
// never started. On one bus each profile runs a copy of its own with its own window, and a start
// on either profile hands its address to that profile's copy.
TEST(HandedOver, OnOneSessionBusEachProfileRunsACopyOfItsOwn)
{
    TempDir busDir, one, other, laterOne, laterOther;
    SessionBus bus(busDir);
    ASSERT_TRUE(bus.ready());
    const auto oneProfile = profileAt(one.path(), bus.address());
    const auto otherProfile = profileAt(other.path(), bus.address());

    Process first(one.path(), {"http://127.0.0.1:9/one"}, oneProfile);
    ASSERT_TRUE(runUntilGtk([&] { return savedIn(one, "/one"); }, 30)) << one.read("stderr.log");
    Process second(other.path(), {"http://127.0.0.1:9/other"}, otherProfile);
    ASSERT_TRUE(runUntilGtk([&] { return savedIn(other, "/other"); }, 30))
        << "the other profile did not start; its start printed: " << other.read("stderr.log");
    EXPECT_FALSE(windowOf(first).empty());
    EXPECT_FALSE(windowOf(second).empty());

    Process toOne(laterOne.path(), {"http://127.0.0.1:9/one-later"}, oneProfile);
    EXPECT_EQ(toOne.wait(30), 0) << laterOne.read("stderr.log");
    Process toOther(laterOther.path(), {"http://127.0.0.1:9/other-later"}, otherProfile);
    EXPECT_EQ(toOther.wait(30), 0) << laterOther.read("stderr.log");
    EXPECT_TRUE(runUntilGtk([&] { return savedIn(one, "/one-later") && savedIn(other, "/other-later"); }, 20));

    for (Process* copy : {&first, &second}) {
        kill(copy->pid(), SIGTERM);
        EXPECT_EQ(copy->wait(30), 0);
    }
    EXPECT_EQ(savedTabs(one.path()), (std::set<std::string>{"http://127.0.0.1:9/one", "http://127.0.0.1:9/one-later"}));
    EXPECT_EQ(savedTabs(other.path()),
              (std::set<std::string>{"http://127.0.0.1:9/other", "http://127.0.0.1:9/other-later"}));
}

} // namespace
} // namespace kovi::test
