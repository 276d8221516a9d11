#pragma once

// The application run in the test's process as the program's main runs it, on a profile of its
// own, for tests of what ends a run: a quit, a signal, the window's close.
#include "app_fixture.h"

#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/text.h>
#include <gtkmm/windowcontrols.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kovi::test {

inline const std::vector<std::string> unansweredTabs{"http://127.0.0.1:9/one", "http://127.0.0.1:9/two"};

// A profile past the welcome screen and the onboarding, with tabs on these addresses (by default
// two on a loopback address where nothing answers); in the horizontal layout the window shows
// its own buttons.
inline void prepareProfile(const std::string& home, bool horizontal, const std::vector<std::string>& tabs = unansweredTabs)
{
    BrowserCore core({.dataDirectory = home + "/data/KoviBrowser",
                      .defaultsPath = home + "/config/KoviBrowser/defaults.json",
                      .updateFeedUrl = "http://127.0.0.1:9/"});
    core.auth().continueAsGuest();
    core.preferences().set(prefs::hasCompletedOnboarding, true);
    if (horizontal)
        core.state().setLayoutMode(BrowserLayoutMode::traditional);
    BrowserState& state = core.state();
    for (const std::string& url : tabs)
        state.addTab(makeTab(state, url, "Page"));
    state.saveState();
}

// The tabs the next start finds.
inline std::set<std::string> savedTabs(const std::string& home)
{
    BrowserCore core({.dataDirectory = home + "/data/KoviBrowser", .defaultsPath = "",
                      .updateFeedUrl = "http://127.0.0.1:9/"});
    std::set<std::string> urls;
    for (const auto& [id, tab] : core.state().tabs())
        urls.insert(tab.url.string());
    return urls;
}

// The application on that profile, made and run in this process as the program's main does.
inline Glib::RefPtr<KoviApplication> makeApplication(const std::string& home)
{
    ensureGtk();
    KoviApplication::Options options;
    options.storageDirectory = home + "/data/KoviBrowser";
    options.defaultsPath = home + "/config/KoviBrowser/defaults.json";
    options.updateFeedUrl = "http://127.0.0.1:9/updates/latest.json";
    options.startupUpdateCheck = false;
    options.lockProfile = false;
    return KoviApplication::create(std::move(options));
}

// Runs the application until it quits. A run that goes on `seconds` later, where the test waits
// for a quit, is ended and reported as such.
struct Ran {
    int status = 0;
    bool timedOut = false;
};
inline Ran runWithDeadline(KoviApplication& app, unsigned seconds)
{
    Ran ran;
    sigc::connection deadline = Glib::signal_timeout().connect_seconds(
        [&] {
            ran.timedOut = true;
            app.quit();
            return false;
        },
        seconds);
    ran.status = app.run(0, nullptr);
    deadline.disconnect();
    return ran;
}

// Runs the application on the profile in `home` as runWithDeadline does; once its window has the
// keys and the page of the tab shown has loaded, `act` does what the test is about with real input.
inline Ran runOnShownPage(const std::string& home, unsigned seconds,
                          const std::function<void(MainWindow&, BrowserState&)>& act)
{
    auto app = makeApplication(home);
    app->signal_activate().connect(
        [&] {
            Glib::signal_idle().connect_once([&] {
                MainWindow* window = app->mainWindow();
                ASSERT_TRUE(window && waitForWindow(*window) && xdoFocusWindow(*window));
                BrowserState& state = app->context().state;
                const Uuid page = state.activeTabId().value();
                ASSERT_TRUE(runUntilGtk([&] { return state.tab(page)->loadingProgress == 1.0; }, 30))
                    << "the page was not shown";
                act(*window, state);
            });
        },
        true);
    return runWithDeadline(*app, seconds);
}

// Whether the text field that has the window's keys comes to hold `text`.
inline bool focusedFieldHolds(Gtk::Window& window, const std::string& text)
{
    return runUntilGtk([&] {
        auto* field = dynamic_cast<Gtk::Text*>(window.get_focus());
        return field && std::string(field->get_text()) == text;
    });
}

// The toolkit's warnings of these levels in these domains while it lives (by default its object
// warnings: a cast of a freed object, a handler id it no longer has).
struct ToolkitWarnings {
    explicit ToolkitWarnings(std::vector<const char*> domains = {"GLib-GObject"},
                             GLogLevelFlags levels = GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL))
    {
        for (const char* domain : domains) {
            const guint id = g_log_set_handler(
                domain, levels,
                +[](const gchar* domain, GLogLevelFlags, const gchar* message, gpointer self) {
                    static_cast<ToolkitWarnings*>(self)->seen.push_back(std::string(domain) + ": " + message);
                },
                this);
            handlers.emplace_back(domain, id);
        }
    }
    ~ToolkitWarnings()
    {
        for (const auto& [domain, id] : handlers)
            g_log_remove_handler(domain, id);
    }
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;
    std::vector<std::string> seen;
    std::vector<std::pair<const char*, guint>> handlers;
};

// The close button among the window's own controls, once shown (the first screens' title bar
// keeps its own, hidden); nullptr when none comes.
inline Gtk::Widget* shownCloseButton(Gtk::Window& window)
{
    Gtk::Widget* close = nullptr;
    runUntilGtk([&] {
        close = findWidget<Gtk::Button>(window, [](Gtk::Button& b) {
            return b.has_css_class("close") && b.get_ancestor(Gtk::WindowControls::get_type()) && b.is_drawable();
        });
        return close != nullptr;
    });
    return close;
}

} // namespace kovi::test
