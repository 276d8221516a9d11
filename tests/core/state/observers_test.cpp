/*
 * These tests check how BrowserState tells its observers about changes. Signals should fire once
 * per operation, and only after the state is listed and saved. Slots may call back into the state.
 * tabClosed should be emitted after the tab is gone. Other tests cover switching spaces,
 * properties backed by settings, the dev tools notification, the find bar, and the order and modes
 * of the open-panel stack. Most tests call the fixture's start() first, connect slots that capture
 * locals by reference, and disconnect them before those locals go out of scope.
 */
#include "state_fixture.h"

#include "core/support/notification_names.h"
#include "support/main_loop.h"

namespace kovi::test {
namespace {

using ObserversTest = StateTest;

TEST_F(ObserversTest, SignalsComeOnceAfterTheWholeOperation)
{
    start();
    Uuid a = open("https://a.example/");
    int tabsSignals = 0;
    int spacesSignals = 0;
    bool consistent = true;
    Uuid added;
    auto c1 = state->tabsChanged.connect([&] { ++tabsSignals; });
    auto c2 = state->spacesChanged.connect([&] { ++spacesSignals; });
    // By the time anyone hears of the new tab, it is listed, active and saved.
    auto c3 = state->activeTabIdChanged.connect([&] {
        auto active = state->activeTab();
        // The slot runs while activeTabIdChanged is being emitted. If the signal came before the
        // new tab was appended to tabOrder, or before its id was in the saved state file,
        // consistent would turn false.
        consistent = consistent && active && shownSpace().tabOrder.back() == active->id &&
                     dir.read(BrowserState::stateFileName).find(active->id.toString()) != std::string::npos;
    });
    added = open("https://b.example/");
    // One open must give exactly one emission of each signal, not one per internal step.
    EXPECT_EQ(tabsSignals, 1);
    EXPECT_EQ(spacesSignals, 1);
    EXPECT_TRUE(consistent);
    EXPECT_NE(added, a);
    c1.disconnect();
    c2.disconnect();
    c3.disconnect();
}

TEST_F(ObserversTest, ASlotMayCallBackIntoTheState)
{
    start();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://close.example/");
    // Making a active first means the later switch to b is a real change that fires the slot.
    state->setActiveTabId(a);
    // A view that closes the tab it sees activated when it is "close.example", and opens a
    // fresh tab when none is left.
    int calls = 0;
    auto connection = state->activeTabIdChanged.connect([&] {
        ++calls;
        auto active = state->activeTab();
        if (active && active->url == url("https://close.example/"))
            state->removeTab(active->id);
        else if (!active)
            state->createNewTab(url("https://fresh.example/"));
    });
    // Trace: b becomes active, so the slot runs and removes b because its url is close.example.
    // The state then falls back to a, and the slot runs again and does nothing.
    state->setActiveTabId(b);
    EXPECT_EQ(state->activeTabId(), a);
    EXPECT_FALSE(state->tab(b));
    // Removing the last tab leaves no active tab, so the slot creates fresh.example. That tab
    // becomes the only tab, the active one and the whole tabOrder of the shown space.
    state->removeTab(a);
    ASSERT_TRUE(state->activeTab());
    EXPECT_EQ(state->activeTab()->url, url("https://fresh.example/"));
    EXPECT_EQ(state->tabs().size(), 1u);
    EXPECT_EQ(shownSpace().tabOrder, (std::vector<Uuid>{*state->activeTabId()}));
    // The reentrant slot may nest several times; this bound only requires that the nesting ends.
    EXPECT_LT(calls, 10);
    connection.disconnect();
}

TEST_F(ObserversTest, TabClosedIsAnnouncedForClosingArchivingAndRemovedSpaces)
{
    start();
    std::vector<Uuid> closed;
    auto connection = state->tabClosed.connect([&](const Uuid& id) {
        closed.push_back(id);
        // Inside the slot, looking up the id must already fail when tabClosed is emitted.
        EXPECT_FALSE(state->tab(id));
    });
    Uuid a = open("https://a.example/");
    state->removeTab(a);
    state->createNewSpace("Other", SpaceColor::red, "star.fill");
    Uuid other = currentSpace();
    Uuid b = open("https://b.example/");
    // Removing a space closes its tabs as well, so b is reported after a, which was closed
    // directly.
    state->removeSpace(other);
    EXPECT_EQ(closed, (std::vector<Uuid>{a, b}));
    connection.disconnect();
}

TEST_F(ObserversTest, SwitchingSpacesResetsPanelsAndRemembersTheTab)
{
    start();
    Uuid home = currentSpace();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    state->setActiveTabId(a);
    state->createNewSpace("Work", SpaceColor::green, "briefcase.fill");
    Uuid work = currentSpace();
    state->setCurrentSpaceId(home);
    // Split view, the find bar and the canvas are set in home so the switch below can be seen to
    // reset them.
    state->enableSplitView(a, b);
    state->toggleFindInPage();
    state->setIsKoviCanvasViewVisible(true);
    state->setActiveKoviCanvasId(Uuid::random());

    // The same value: nothing changes and nothing is written.
    forget(stateFile());
    state->setCurrentSpaceId(home);
    EXPECT_TRUE(state->splitViewConfig().isEnabled);
    EXPECT_TRUE(state->isFindInPageVisible());
    EXPECT_FALSE(written(stateFile()));

    // Switching to work clears the panels and the canvas id. No tab was opened in work, so there
    // is no active tab, while home keeps a as its last active tab.
    state->setCurrentSpaceId(work);
    EXPECT_FALSE(state->splitViewConfig().isEnabled);
    EXPECT_FALSE(state->isFindInPageVisible());
    EXPECT_FALSE(state->isKoviCanvasViewVisible());
    EXPECT_FALSE(state->activeKoviCanvasId());
    EXPECT_FALSE(state->activeTabId());
    EXPECT_EQ(space(home).lastActiveTabId, a);
    EXPECT_TRUE(written(stateFile()));
}

TEST_F(ObserversTest, AnUnknownSpaceIsRefusedAndTheSwitchStepsRunOnce)
{
    start();
    Uuid home = currentSpace();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    state->enableSplitView(a, b);
    state->toggleFindInPage();
    int signals = 0;
    auto connection = state->currentSpaceIdChanged.connect([&] { ++signals; });
    // The unknown id is refused and home stays current. Split view and the find bar are still
    // reset, and b stays active.
    state->setCurrentSpaceId(Uuid::random());
    EXPECT_EQ(state->currentSpaceId(), home);
    EXPECT_FALSE(state->splitViewConfig().isEnabled);
    EXPECT_FALSE(state->isFindInPageVisible());
    EXPECT_EQ(state->activeTabId(), b);
    state->setCurrentSpaceId(std::nullopt);
    EXPECT_EQ(state->currentSpaceId(), home);
    connection.disconnect();
    // At most one signal for each of the two refused calls.
    EXPECT_LE(signals, 2);
}

TEST_F(ObserversTest, SettingsBackedPropertiesReadAndWriteTheirKeys)
{
    // These values are stored before start() so that loading reads them. "Traditional" is not the
    // lower-case form written at 151, so the vertical default applies.
    storeSettings([](Defaults& stored) {
        stored.setString("browserLayoutMode", "Traditional");
        stored.setBool("isDevToolsEnabled", true);
        stored.setNumber("isBrowserBezelEnabled", 0); // not a Bool: the default applies
    });
    start();
    EXPECT_EQ(state->layoutMode(), BrowserLayoutMode::vertical);
    EXPECT_TRUE(state->isDevToolsEnabled());
    EXPECT_TRUE(state->isBrowserBezelEnabled());

    // The raw value written is lower-case, and restart() reads it back as traditional.
    state->setLayoutMode(BrowserLayoutMode::traditional);
    EXPECT_EQ(defaults().stringValue("browserLayoutMode"), "traditional");
    state->setIsBrowserBezelEnabled(false);
    EXPECT_EQ(defaults().boolValue("isBrowserBezelEnabled"), false);
    restart();
    EXPECT_EQ(state->layoutMode(), BrowserLayoutMode::traditional);
    EXPECT_FALSE(state->isBrowserBezelEnabled());
}

TEST_F(ObserversTest, ToggleDevToolsFlipsAndPostsTheActiveTab)
{
    start();
    std::vector<std::optional<Uuid>> objects;
    // Records the object carried by each toggleDevTools notification.
    auto connection = notifications().observe(notifications::toggleDevTools,
                                            [&](const Notification& n) { objects.push_back(n.object); });
    state->toggleDevTools();
    EXPECT_TRUE(state->isDevToolsEnabled());
    EXPECT_EQ(defaults().boolValue("isDevToolsEnabled"), true);
    Uuid a = open("https://a.example/");
    state->toggleDevTools();
    EXPECT_FALSE(state->isDevToolsEnabled());
    // The first toggle had no tab, so it posted nullopt; the second posted the active tab a.
    EXPECT_EQ(objects, (std::vector<std::optional<Uuid>>{std::nullopt, a}));
    connection.disconnect();
}

TEST_F(ObserversTest, FindBarToggleClearsTheQueryOnClose)
{
    start();
    state->toggleFindInPage();
    state->setFindInPageQuery("needle");
    // Closing the bar clears its query. A query set while the bar is closed survives reopening, as
    // the lines that follow show.
    state->toggleFindInPage();
    EXPECT_FALSE(state->isFindInPageVisible());
    EXPECT_EQ(state->findInPageQuery(), "");
    state->setFindInPageQuery("kept");
    state->toggleFindInPage();
    EXPECT_TRUE(state->isFindInPageVisible());
    EXPECT_EQ(state->findInPageQuery(), "kept");
}

TEST_F(ObserversTest, PanelFlagsStartOffAndNotifyOnChangeOnly)
{
    start();
    EXPECT_FALSE(state->isCommandBarVisible());
    EXPECT_EQ(state->commandBarMode(), BrowserState::CommandBarMode::all);
    EXPECT_EQ(state->sidebarWidth(), 280.0);
    EXPECT_EQ(state->activeSplitSide(), SplitViewSide::left);
    EXPECT_EQ(state->splitViewConfig(), SplitViewConfig{});
    int changes = 0;
    auto connection = state->isHistoryPanelVisibleChanged.connect([&] { ++changes; });
    state->setIsHistoryPanelVisible(true);
    // Setting the same value again emits nothing, which is why only two changes are counted.
    state->setIsHistoryPanelVisible(true);
    state->setIsHistoryPanelVisible(false);
    EXPECT_EQ(changes, 2);
    // A NaN width is refused and 280 stays.
    state->setSidebarWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(state->sidebarWidth(), 280.0);
    connection.disconnect();

    // The downloads panel says how it lies when its flag is told: beside the page when a download
    // opened it, covering when the user did. The user's going to it makes it cover, which is told
    // as a change of the open panels.
    using Panel = BrowserState::Panel;
    using Mode = BrowserState::PanelMode;
    std::vector<std::optional<Mode>> modes;
    int stackChanges = 0;
    connection = state->isDownloadsPanelVisibleChanged.connect([&] { modes.push_back(state->panelMode(Panel::downloads)); });
    auto stack = state->openPanelsChanged.connect([&] { ++stackChanges; });
    // Opened for a download, the panel lies beside the page; that is the first recorded mode.
    state->openDownloadsPanelForDownload();
    state->setIsHistoryPanelVisible(true);
    EXPECT_EQ(state->keyPanel(), Panel::history);
    state->openDownloadsPanelForDownload(); // open already: stays where it is
    state->setIsHistoryPanelVisible(false);
    EXPECT_EQ(state->topPanel(), Panel::downloads);
    EXPECT_EQ(state->keyPanel(), std::nullopt) << "beside the page: no panel holds the keys";
    // Raising it as the user switches it to covering, which counts as a change of the open panels.
    state->raisePanel(Panel::downloads);
    EXPECT_EQ(state->panelMode(Panel::downloads), Mode::covering);
    EXPECT_EQ(state->keyPanel(), Panel::downloads);
    state->raisePanel(Panel::downloads);
    state->setIsDownloadsPanelVisible(false);
    state->setIsDownloadsPanelVisible(true);
    state->openDownloadsPanelForDownload();
    // There are three flag changes: opened for a download (beside), closed (no mode), and opened
    // by the user (covering).
    EXPECT_EQ(modes, (std::vector<std::optional<Mode>>{Mode::beside, std::nullopt, Mode::covering}));
    // The six counted changes are at 216, 217, 220, 223, 227 and 228; the calls at 219, 226 and
    // 229 change nothing.
    EXPECT_EQ(stackChanges, 6);
    EXPECT_EQ(state->keyPanel(), Panel::downloads);
    connection.disconnect();
    stack.disconnect();

    // A download that starts while the user has panels open puts its panel beneath them: the one
    // drawn on top is the one that holds the keys. Panels opened later come on top as ever.
    state->setIsDownloadsPanelVisible(false);
    state->setIsHistoryPanelVisible(true);
    state->setIsAIChatVisible(true);
    // Because history and aiChat are open, downloads goes to the bottom of the stack, and aiChat,
    // on top, holds the keys.
    state->openDownloadsPanelForDownload();
    EXPECT_EQ(state->openPanels(), (std::vector<BrowserState::OpenPanel>{
                                       {Panel::downloads, Mode::beside}, {Panel::history, Mode::covering},
                                       {Panel::aiChat, Mode::covering}}));
    EXPECT_EQ(state->topPanel(), Panel::aiChat);
    EXPECT_EQ(state->keyPanel(), Panel::aiChat);
    state->setIsCommandBarVisible(true);
    EXPECT_EQ(state->topPanel(), Panel::commandBar);
    // Raising moves downloads to the end of the stack and switches it to covering.
    state->raisePanel(Panel::downloads);
    EXPECT_EQ(state->openPanels().back(), (BrowserState::OpenPanel{Panel::downloads, Mode::covering}));
}

// Timers used to fire into a state that had been destroyed.
TEST_F(ObserversTest, NoTimerRunsAfterTheStateIsGone)
{
    start();
    Uuid id = Uuid::random();
    state->setDownloads({DownloadItem{id, url("https://example.com/f"), "f", std::nullopt, 100, 0,
                                      DownloadStatus::downloading, clock.now(), std::nullopt}});
    state->updateDownload(id, 10, 100, std::nullopt, std::nullopt); // written
    // The second update comes too soon after the first to be written, so a delayed flush is armed.
    state->updateDownload(id, 20, 100, std::nullopt, std::nullopt); // throttled: a flush is armed
    // The state and core are destroyed, and the file's written mark is cleared. The main loop then
    // runs for 1.3 s, so any flush still armed would write downloads.json again.
    state = nullptr;
    core.reset();
    forget(downloadsFile());
    runUntil([] { return false; }, 1.3);
    EXPECT_FALSE(written(downloadsFile()));
}

} // namespace
} // namespace kovi::test
