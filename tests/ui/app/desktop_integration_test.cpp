// What the desktop sees of the program: the application icon, found in the build tree as well as
// installed, on every window; and addresses handed over by the launcher, each opened in a tab,
// however many come at once.
#include "app_runs.h"
#include "support/kovi_process.h"

#include <giomm/file.h>
#include <glibmm/convert.h>
#include <gtkmm/icontheme.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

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

} // namespace
} // namespace kovi::test
