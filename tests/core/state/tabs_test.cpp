/*
 * Exercises the browser state's tab handling through the StateTest fixture: adding, closing,
 * reopening and activating tabs, and how each step shows in the shown space's tabOrder and
 * sidebarOrder, in folders, split view, visit history, notifications and the state file. Each test
 * calls start() first, then drives state through its public calls and reads results back through
 * fixture helpers such as shownSpace(), space() and tab(). Saves are observed by clearing the
 * record of the state file with forget() and then asking written(), so a check that nothing was
 * saved needs a forget() just before the action.
 */
#include "state_fixture.h"

#include "core/support/notification_names.h"

namespace kovi::test {
namespace {

using TabsTest = StateTest;

TEST_F(TabsTest, AddingListsTheTabOnceAndActivatesIt)
{
    start();
    // open returns the new tab's id and the opened tab becomes active, so after two calls b is the
    // active one.
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    EXPECT_EQ(state->activeTabId(), b);
    // Tabs are appended in the order they were opened, and each plain tab gets a matching tab item
    // in sidebarOrder.
    EXPECT_EQ(shownSpace().tabOrder, (std::vector<Uuid>{a, b}));
    EXPECT_EQ(shownSpace().sidebarOrder, (std::vector<SidebarItem>{SidebarItem::tab(a), SidebarItem::tab(b)}));

    // Adding a tab whose id is listed already replaces the record without listing it twice.
    Tab again = *state->tab(a);
    again.title = "Again";
    state->addTab(again);
    EXPECT_EQ(state->tab(a)->title, "Again");
    EXPECT_EQ(shownSpace().tabOrder, (std::vector<Uuid>{a, b}));
    EXPECT_EQ(shownSpace().sidebarOrder.size(), 2u);
    // Re-adding also activates the tab, so the active tab moves from b back to a although a was
    // not listed again.
    EXPECT_EQ(state->activeTabId(), a);

    state->createNewTab(url("https://c.example/path"));
    EXPECT_EQ(state->activeTab()->title, "c.example");
    EXPECT_EQ(shownSpace().tabOrder.back(), *state->activeTabId());
}

TEST_F(TabsTest, PinnedAndSpacelessTabsAreOnlyStored)
{
    start();
    Uuid pinned = open("https://p.example/", true);
    // The sixth argument is the tab's space (as the later use with home shows); here it is a fresh
    // id naming no space.
    Tab loose(Uuid::random(), url("https://loose.example/"), std::nullopt, false, false, Uuid::random(), std::nullopt);
    state->addTab(loose);
    // Neither the pinned tab nor the tab of an unknown space enters the shown space's lists,
    // though both are stored and the loose one still becomes active.
    EXPECT_TRUE(shownSpace().tabOrder.empty());
    EXPECT_TRUE(shownSpace().sidebarOrder.empty());
    EXPECT_TRUE(state->tab(pinned));
    EXPECT_EQ(state->activeTabId(), loose.id);
}

TEST_F(TabsTest, ClosingTheActiveTabActivatesTheFirstTabOfTheSpace)
{
    start();
    Uuid pinned = open("https://p.example/", true);
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    Uuid c = open("https://c.example/");
    state->removeTab(c);
    // The active tab after closing is taken from the front of the space's order, so a is chosen
    // while c's neighbour b is still open.
    EXPECT_EQ(state->activeTabId(), a); // not the neighbour b
    state->removeTab(a);
    state->removeTab(b);
    // With a and b gone the space's tabOrder is empty, and the pinned tab is the one left to
    // activate.
    EXPECT_EQ(state->activeTabId(), pinned);
    state->removeTab(pinned);
    // Closing the last tab leaves no active tab at all rather than an id naming a closed tab.
    EXPECT_FALSE(state->activeTabId());
    EXPECT_TRUE(state->tabs().empty());
    EXPECT_TRUE(shownSpace().tabOrder.empty());
    EXPECT_TRUE(shownSpace().sidebarOrder.empty());
}

TEST_F(TabsTest, ClosingAnotherTabKeepsTheActiveOneAndSaves)
{
    start();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    state->setNavigationError(a, "offline");
    // Clears the write record so written() below reports only the save caused by removeTab.
    forget(stateFile());
    state->removeTab(a);
    EXPECT_EQ(state->activeTabId(), b);
    EXPECT_TRUE(written(stateFile()));
    EXPECT_TRUE(state->navigationErrors().empty());

    forget(stateFile());
    // An id naming no tab changes nothing, so no save happens.
    state->removeTab(Uuid::random());
    EXPECT_FALSE(written(stateFile()));
}

TEST_F(TabsTest, RecentlyClosedKeepsTheNewestFortyAndReopensNewestFirst)
{
    start();
    std::vector<Uuid> closed;
    // Forty-one tabs are opened and closed one by one, one more than the closed list keeps.
    for (int i = 0; i < 41; ++i) {
        closed.push_back(open("https://site" + std::to_string(i) + ".example/"));
        state->removeTab(closed.back());
    }
    // Reopening takes the newest closed tab first and activates it: closed[40], then closed[39],
    // down to closed[1].
    for (int i = 40; i >= 1; --i) {
        state->reopenClosedTab();
        EXPECT_EQ(state->activeTabId(), closed[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(state->hasRecentlyClosedTabs());
    // With the list empty this reopens nothing, so the count stays at the forty reopened tabs and
    // closed[0] is absent.
    state->reopenClosedTab(); // the first one was pushed out
    EXPECT_EQ(state->tabs().size(), 40u);
    EXPECT_FALSE(state->tab(closed[0]));
}

TEST_F(TabsTest, ReopenedTabKeepsItsIdentityAndPinState)
{
    start();
    Uuid a = open("https://a.example/");
    Uuid pinned = open("https://p.example/", true);
    // Gives the tab a favicon so the identity check below covers more than the URL.
    state->updateTabFavicon(a, Bytes{1, 2, 3});
    Tab before = *state->tab(a);
    state->removeTab(a);
    state->removeTab(pinned);
    // The pinned tab was closed last, so it comes back first, and as a pinned tab it stays out of
    // tabOrder.
    state->reopenClosedTab();
    EXPECT_EQ(state->activeTabId(), pinned);
    EXPECT_TRUE(shownSpace().tabOrder.empty());
    state->reopenClosedTab();
    // The tab is found again under its old id a, with its URL, favicon and creation time
    // unchanged.
    Tab after = *state->tab(a);
    EXPECT_EQ(after.url, before.url);
    EXPECT_EQ(after.favicon, before.favicon);
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_EQ(shownSpace().tabOrder, (std::vector<Uuid>{a}));
}

// Reopening used to leave a foldered tab linked to its folder while no folder listed it, so
// the tab was shown nowhere.
TEST_F(TabsTest, ReopenedTabGoesBackIntoItsFolderOrToTheTopLevel)
{
    start();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    state->createFolder("F", {a, b});
    // createFolder sets each listed tab's folderId, so the folder's id is read back from a.
    Uuid folder = state->tabs().at(a).folderId.value();

    state->removeTab(a);
    state->reopenClosedTab();
    EXPECT_EQ(state->tabs().at(a).folderId, folder);
    // The reopened tab rejoins its folder at the end, after b, not at its old place in front.
    EXPECT_EQ(ids(state->tabsInFolder(folder)), (std::vector<Uuid>{b, a}));

    state->removeTab(b);
    // The folder is deleted while b is closed, so b's saved folderId now names no folder.
    state->deleteFolder(folder);
    state->reopenClosedTab();
    EXPECT_FALSE(state->tabs().at(b).folderId);
    auto items = state->sidebarItemsForCurrentSpace();
    EXPECT_NE(std::find(items.begin(), items.end(), SidebarItem::tab(b)), items.end());
}

TEST_F(TabsTest, AReopenedTabWhoseSpaceIsGoneJoinsTheCurrentSpace)
{
    start();
    Uuid home = currentSpace();
    // createNewSpace makes the new space current, which is why currentSpace() right after reads
    // its id.
    state->createNewSpace("Gone", SpaceColor::red, "globe");
    Uuid gone = currentSpace();
    Uuid a = open("https://a.example/");
    state->removeTab(a);
    // Switches home first so the removed space is not the one shown.
    state->setCurrentSpaceId(home);
    state->removeSpace(gone);
    // The closed tab's space no longer exists, so it is given the current space, home, and
    // activated there.
    state->reopenClosedTab();
    EXPECT_EQ(state->tab(a)->spaceId, home);
    EXPECT_EQ(ids(state->tabsForCurrentSpace()), (std::vector<Uuid>{a}));
    EXPECT_EQ(state->activeTabId(), a);
}

TEST_F(TabsTest, ClosingTheLastTabOfAFolderKeepsTheFolder)
{
    start();
    Uuid a = open("https://a.example/");
    state->createFolder("F", {a});
    Uuid folder = *state->tab(a)->folderId;
    state->removeTab(a);
    // ASSERT stops the test before folders().at(folder) could throw if the folder were gone.
    ASSERT_TRUE(state->folders().count(folder));
    EXPECT_TRUE(state->folders().at(folder).tabIds.empty());
    // The emptied folder stays in the sidebar as its only item.
    EXPECT_EQ(state->sidebarItemsForCurrentSpace(), (std::vector<SidebarItem>{SidebarItem::folder(folder)}));
}

// A closed tab used to stay named in a split pane, which then showed nothing.
TEST_F(TabsTest, ClosingATabShownInSplitViewTurnsSplitViewOff)
{
    start();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    // a goes to the left pane and b to the right, as rightTabId shows.
    state->enableSplitView(a, b);
    // Removing a tab shown in a pane turns split view off and clears rightTabId, so no pane names
    // a closed tab.
    state->removeTab(b);
    EXPECT_FALSE(state->splitViewConfig().isEnabled);
    EXPECT_FALSE(state->splitViewConfig().rightTabId);
    EXPECT_FALSE(state->rightSplitTab());
}

TEST_F(TabsTest, KeyboardOrderIsPinnedThenTabOrderAndWraps)
{
    start();
    Uuid p1 = open("https://p1.example/", true);
    Uuid p2 = open("https://p2.example/", true);
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    // Pinned tabs come first, then tabOrder, each in the order opened.
    EXPECT_EQ(state->orderedTabIdsForKeyboardNavigation(), (std::vector<Uuid>{p1, p2, a, b}));
    // b, the last opened, is active, so one step forward wraps around to p1.
    state->switchActiveTab(+1);
    EXPECT_EQ(state->activeTabId(), p1);
    // One step back from p1, the first, wraps around to b, the last.
    state->switchActiveTab(-1);
    EXPECT_EQ(state->activeTabId(), b);
    state->setActiveTabId(std::nullopt);
    // With no active tab, one step back lands on p1, the first entry, not on b.
    state->switchActiveTab(-1);
    EXPECT_EQ(state->activeTabId(), p1);
}

TEST_F(TabsTest, PreferredTabIsTheRememberedOneElseTheNewest)
{
    start();
    Uuid home = currentSpace();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    // Activating a records it as home's lastActiveTabId, which is what the return to home
    // restores.
    state->setActiveTabId(a);
    state->createNewSpace("Work", SpaceColor::green, "briefcase.fill");
    // createNewSpace shows the new space at once, and with no tabs there is nothing to activate.
    EXPECT_FALSE(state->activeTabId()); // a space without tabs
    Uuid work = currentSpace();
    state->setCurrentSpaceId(home);
    EXPECT_EQ(state->activeTabId(), a);

    state->setCurrentSpaceId(work);
    state->removeTab(a); // not active: the space's memory now names a closed tab
    clock.advance(5);
    state->setCurrentSpaceId(home);
    // home still remembers a, which is now closed, so the choice falls to b, the only tab left in
    // the space.
    EXPECT_EQ(state->activeTabId(), b);
    // An empty or unknown id yields no tab at all.
    EXPECT_EQ(state->preferredTabId(std::nullopt), std::nullopt);
    EXPECT_EQ(state->preferredTabId(Uuid::random()), std::nullopt);
}

TEST_F(TabsTest, ActivationStampsRemembersRecordsAndNotifies)
{
    start();
    Uuid a = open("https://a.example/");
    Uuid b = open("https://b.example/");
    std::vector<std::pair<Uuid, Uuid>> switches;
    // Each tabWillSwitch carries the old and new tab ids as values and no object.
    auto connection = notifications().observe(notifications::tabWillSwitch, [&](const Notification& n) {
        switches.emplace_back(*n.value<Uuid>("fromTabId"), *n.value<Uuid>("toTabId"));
        EXPECT_FALSE(n.object);
    });
    // Moves the clock so the stamp set on activation differs from the one set when a was opened.
    clock.advance(60);
    state->setActiveTabId(a);
    // One activation does four things: stamps lastAccessedAt, sets the space's lastActiveTabId,
    // puts a visit at the front of history, and posts one switch from b to a.
    EXPECT_EQ(state->tab(a)->lastAccessedAt, clock.now());
    EXPECT_EQ(shownSpace().lastActiveTabId, a);
    EXPECT_EQ(state->history().front().url, url("https://a.example/"));
    EXPECT_EQ(switches, (std::vector<std::pair<Uuid, Uuid>>{{b, a}}));

    // The same value again: nothing at all.
    forget(stateFile());
    std::size_t visits = state->history().size();
    state->setActiveTabId(a);
    EXPECT_FALSE(written(stateFile()));
    EXPECT_EQ(state->history().size(), visits);
    EXPECT_EQ(switches.size(), 1u);

    // From no tab: no notification. An id naming no tab: saved, nothing recorded.
    state->setActiveTabId(std::nullopt);
    state->setActiveTabId(b);
    EXPECT_EQ(switches.size(), 1u);
    forget(stateFile());
    visits = state->history().size();
    // A random id still becomes the active value and is saved, but with no tab behind it no visit
    // is recorded.
    state->setActiveTabId(Uuid::random());
    EXPECT_TRUE(written(stateFile()));
    EXPECT_EQ(state->history().size(), visits);
    // Disconnects before the handler's captured switches vector goes out of scope.
    connection.disconnect();
}

TEST_F(TabsTest, ActivatingATabOfAnotherSpaceFollowsIt)
{
    start();
    Uuid home = currentSpace();
    Uuid a = open("https://a.example/");
    state->createNewSpace("Work", SpaceColor::green, "briefcase.fill");
    Uuid work = currentSpace();
    Uuid w = open("https://w.example/");
    // Turns on split view and the find bar in work, so the test can see both reset when activation
    // changes space.
    state->enableSplitView(w, w);
    state->toggleFindInPage();
    // a belongs to home, so activating it makes home current, clears split view and find in page,
    // and leaves work still remembering w.
    state->setActiveTabId(a);
    EXPECT_EQ(state->currentSpaceId(), home);
    EXPECT_EQ(space(home).lastActiveTabId, a);
    EXPECT_EQ(space(work).lastActiveTabId, w);
    EXPECT_FALSE(state->splitViewConfig().isEnabled);
    EXPECT_FALSE(state->isFindInPageVisible());
}

// A page's tab that arrives after the user went to another space: it goes to the page's own space
// (its cookies are that space's) as the tab shown there next, and the user stays where they are.
TEST_F(TabsTest, ATabAddedToASpaceNotShownWaitsThereForTheUser)
{
    start();
    const Uuid home = currentSpace();
    const Uuid a = open("https://a.example/");
    state->createNewSpace("Work", SpaceColor::green, "briefcase.fill");
    const Uuid work = currentSpace();
    const Uuid w = open("https://w.example/");
    // Taken before the add so the test can show that no visit is recorded for a tab nobody sees.
    const std::size_t visits = state->history().size();
    forget(stateFile());
    Tab opened(Uuid::random(), url("https://opened.example/"), std::nullopt, false, false, home, std::nullopt);
    // The tab is placed in home, appended to its tabOrder and sidebarOrder and saved, while work
    // stays current with w active.
    state->addTabToItsSpace(opened);
    EXPECT_EQ(state->currentSpaceId(), work);
    EXPECT_EQ(state->activeTabId(), w);
    EXPECT_EQ(state->history().size(), visits) << "a visit of a page not shown";
    EXPECT_EQ(space(home).tabOrder, (std::vector<Uuid>{a, opened.id}));
    EXPECT_EQ(space(home).sidebarOrder.back(), SidebarItem::tab(opened.id));
    EXPECT_TRUE(written(stateFile()));
    state->setCurrentSpaceId(home);
    // The added tab was made home's remembered tab, so going home shows it.
    EXPECT_EQ(state->activeTabId(), opened.id);

    // In the space shown it is an added tab like any; a space that is gone takes none.
    Tab shown(Uuid::random(), url("https://shown.example/"), std::nullopt, false, false, home, std::nullopt);
    // home is now shown, so the tab is activated at once like any added tab.
    state->addTabToItsSpace(shown);
    EXPECT_EQ(state->activeTabId(), shown.id);
    state->removeSpace(work);
    state->addTabToItsSpace(Tab(Uuid::random(), url("https://gone.example/"), std::nullopt, false, false, work, std::nullopt));
    // Three tabs are a, opened and shown: w went with its space, and the tab naming the removed
    // space was not stored.
    EXPECT_EQ(state->tabs().size(), 3u);
    EXPECT_EQ(state->activeTabId(), shown.id);
}

// Three hundred addresses handed over at once each became the shown tab in turn, and each tab
// shown starts a page process: the program ran out of them. Now they are listed in their order,
// the first shown, the others waiting unvisited as restored tabs do; one address is shown as
// before.
TEST_F(TabsTest, ManyAddressesAtOnceShowTheFirstAndListTheOthersUnshown)
{
    start();
    const Uuid before = open("https://before.example/");
    const std::size_t visits = state->history().size();
    std::vector<Url> urls;
    for (int i = 0; i < 300; ++i)
        urls.push_back(url("https://many.example/" + std::to_string(i)));
    int shown = 0;
    // Counts activations, to show that three hundred new tabs cause a single one.
    auto counter = state->activeTabIdChanged.connect([&] { ++shown; });
    state->createNewTabs(urls);
    counter.disconnect();

    EXPECT_EQ(shown, 1);
    const std::vector<Uuid>& order = shownSpace().tabOrder;
    // 301 is the one tab opened before plus the 300 new ones, appended after it.
    ASSERT_EQ(order.size(), 301u);
    EXPECT_EQ(order.front(), before);
    for (std::size_t i = 0; i < urls.size(); ++i)
        EXPECT_EQ(state->tab(order[i + 1])->url, urls[i]);
    // Only the first new tab is activated, and it is the one visit added to history.
    EXPECT_EQ(state->activeTabId(), order[1]);
    ASSERT_EQ(state->history().size(), visits + 1) << "a visit of a page not shown";
    EXPECT_EQ(state->history().front().url, urls.front());

    // A single URL is shown as an ordinary new tab.
    state->createNewTabs({url("https://one.example/")});
    EXPECT_EQ(state->activeTab()->url, url("https://one.example/"));
    // After a restart 302 tabs load back (1 + 300 + 1), so the tabs never shown were saved too.
    EXPECT_EQ(restart().tabs().size(), 302u);
}

TEST_F(TabsTest, PageReportsChangeTheTabAndAreNotWrittenOneByOne)
{
    start();
    Uuid a = open("https://a.example/");
    // A snapshot of the saved file, to show later that none of the page reports rewrote it.
    const std::string saved = dir.read(BrowserState::stateFileName);
    int published = 0;
    auto counter = state->tabsChanged.connect([&] { ++published; });
    state->updateTabURL(a, url("https://a.example/next"));
    state->updateTabTitle(a, "Next");
    state->updateTabLoading(a, true, 0.25);
    state->updateTabNavigation(a, true, false);
    state->updateTabFavicon(a, Bytes{9});
    // Each of the five calls changed a field, so each published tabsChanged once.
    EXPECT_EQ(published, 5);
    state->updateTabTitle(Uuid::random(), "x");
    // An unknown tab id and a report equal to the stored values publish nothing.
    state->updateTabLoading(a, true, 0.25); // unchanged
    EXPECT_EQ(published, 5);
    EXPECT_EQ(dir.read(BrowserState::stateFileName), saved);
    Tab tab = *state->tab(a);
    EXPECT_EQ(tab.url, url("https://a.example/next"));
    EXPECT_EQ(tab.title, "Next");
    EXPECT_TRUE(tab.isLoading);
    EXPECT_EQ(tab.loadingProgress, 0.25);
    EXPECT_TRUE(tab.canGoBack);
    EXPECT_EQ(tab.favicon, Bytes{9});
    // Passing no favicon clears the stored one.
    state->updateTabFavicon(a, std::nullopt);
    EXPECT_FALSE(state->tab(a)->favicon);
    state->updateTabLoading(a, false, 1.0);
    EXPECT_EQ(state->tab(a)->loadingProgress, 1.0);
    EXPECT_FALSE(state->tab(a)->isLoading);
    counter.disconnect();
}

// A NaN progress used to be stored as reported, and every later save then failed.
TEST_F(TabsTest, ProgressIsClampedAndNeverNonFinite)
{
    start();
    Uuid a = open("https://a.example/");
    state->updateTabLoading(a, true, std::numeric_limits<double>::quiet_NaN());
    // A non-finite progress is stored as 0, whether NaN or infinity.
    EXPECT_EQ(state->tab(a)->loadingProgress, 0);
    state->updateTabLoading(a, true, std::numeric_limits<double>::infinity());
    EXPECT_EQ(state->tab(a)->loadingProgress, 0);
    state->updateTabLoading(a, true, 1.5);
    // Finite values are held to the range 0 to 1: 1.5 becomes 1.0 and -0.5 becomes 0.0.
    EXPECT_EQ(state->tab(a)->loadingProgress, 1.0);
    state->updateTabLoading(a, true, -0.5);
    EXPECT_EQ(state->tab(a)->loadingProgress, 0.0);
    // A last NaN report just before saving, to show the save still writes the file.
    state->updateTabLoading(a, true, std::numeric_limits<double>::quiet_NaN());
    forget(stateFile());
    state->saveState();
    EXPECT_TRUE(written(stateFile()));
}

TEST_F(TabsTest, PinnedTitlesAreTidiedOnlyWhenAsked)
{
    start();
    Uuid pinned = open("https://youtube.example/", true);
    Uuid plain = open("https://plain.example/");
    state->updateTabTitle(pinned, "Some video - YouTube");
    // Without the setting the title is stored exactly as reported.
    EXPECT_EQ(state->tab(pinned)->title, "Some video - YouTube");
    // The setting is read from the defaults store under this key on each title report.
    defaults().setBool("isTidyTabTitlesEnabled", true);
    state->updateTabTitle(pinned, "Some video - YouTube");
    state->updateTabTitle(plain, "Some video - YouTube");
    // With the setting on, the trailing " - YouTube" is dropped from the pinned tab's title only;
    // the plain tab keeps the full title.
    EXPECT_EQ(state->tab(pinned)->title, "Some video");
    EXPECT_EQ(state->tab(plain)->title, "Some video - YouTube");
}

TEST_F(TabsTest, AutoArchiveExclusionIsSaved)
{
    start();
    Uuid a = open("https://a.example/");
    forget(stateFile());
    // The flag flips on each call and every change is saved.
    state->toggleAutoArchiveExcluded(a);
    EXPECT_TRUE(state->tab(a)->isAutoArchiveExcluded);
    EXPECT_TRUE(written(stateFile()));
    state->toggleAutoArchiveExcluded(a);
    EXPECT_FALSE(state->tab(a)->isAutoArchiveExcluded);
}

} // namespace
} // namespace kovi::test
