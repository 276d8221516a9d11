/*
 * Drives the sidebar's spaces through real pointer and keyboard input sent with xdotool, and
 * checks the results in both the state and the widgets. It covers switching spaces by their dots,
 * the space editor, and the fades when a space is shown or a favourite is added. It also checks
 * the favourites grid's glide-and-fade animation, proposed names for new spaces, long names,
 * refusal to delete the last space, swipe handling and the bottom bar's buttons. Most steps act
 * and then wait with runUntilGtk or catchUp, because the views apply state changes on later
 * main-loop turns.
 */
#include "sidebar_ui_fixture.h"

#include <gtkmm/popovermenu.h>

namespace kovi::test {
namespace {

class SidebarSpacesTest : public SidebarWindowTest {};

TEST_F(SidebarSpacesTest, DotsSwitchSpacesAndTheEditorChangesOne)
{
    // The state starts with a single space, whose header reads "Personal" further down.
    const Uuid home = *state->currentSpaceId();
    open("https://home.example/", "Home page");
    state->createNewSpace("Work", SpaceColor::red, "briefcase.fill");
    const Uuid work = *state->currentSpaceId();
    open("https://work.example/", "Work page");
    state->setCurrentSpaceId(home);
    catchUp(150);
    EXPECT_EQ(view().spaceHeaderLabel().get_text(), "Personal");

    // Switch by dot, with the pointer.
    Gtk::Button* workDot = view().bottomBar().dot(work);
    ASSERT_TRUE(workDot);
    // The switch reaches the state on a later loop turn, so the test waits for it rather than
    // checking at once.
    ASSERT_TRUE(click(*workDot));
    ASSERT_TRUE(runUntilGtk([&] { return state->currentSpaceId() == work; }));
    catchUp();
    EXPECT_EQ(view().spaceHeaderLabel().get_text(), "Work");
    // Comparing pointers proves that the same dot widget survived the switch.
    EXPECT_EQ(view().bottomBar().dot(work), workDot) << "a switch restyles the dots, it does not rebuild them";
    EXPECT_TRUE(view().bottomBar().dot(work)->has_css_class("selected"));
    screenshotIfAsked("sidebar-space-work");

    // Edit it: the dot's menu, then the editor's fields with real typing and clicks.
    auto openEditor = [&] {
        // Button 3 is the secondary button, which opens the dot's menu.
        ASSERT_TRUE(click(*view().bottomBar().dot(work), 3));
        settle(100);
        // The edit action is activated directly on the bottom bar rather than by clicking the menu
        // item, and it must exist.
        ASSERT_TRUE(view().bottomBar().activate_action("space.edit"));
        ASSERT_TRUE(view().spaceEditor());
        // Immediately after opening, the sheet's content is still fading in.
        EXPECT_LT(view().spaceEditor()->content().get_opacity(), 1.0) << "the sheet's content comes in";
        // The sheet is used only once it is mapped and laid out, shown by its save button having a
        // width.
        ASSERT_TRUE(runUntilGtk([&] { return view().spaceEditor() && view().spaceEditor()->get_mapped() && view().spaceEditor()->saveButton().get_width() > 0; }));
        SpaceEditorWindow& editor = *view().spaceEditor();
        ASSERT_TRUE(runUntilGtk([&] { return editor.content().get_opacity() == 1.0; }));
        EXPECT_EQ(editor.draft().name, "Work");
        // With no window manager, keyboard focus must be set on the X window before xdotool's keys
        // can reach the editor.
        ASSERT_TRUE(xdoFocusWindow(editor));
        ASSERT_TRUE(click(editor.nameEntry()));
        editor.nameEntry().grab_focus();
        // Focus must sit inside the name entry (in it or in a widget it contains) before any
        // typing starts.
        ASSERT_TRUE(runUntilGtk([&] { return editor.get_focus() && editor.get_focus()->is_ancestor(editor.nameEntry()); }));
    };
    auto typeName = [&](const std::string& name) {
        // Ctrl+A selects the current name so that the typed text replaces it; --clearmodifiers
        // keeps held modifiers out of the keystroke.
        xdo({"key", "--clearmodifiers", "ctrl+a"});
        xdo({"type", "--delay", "20", name});
        // The wait's result is ignored; the assertion below reports the name that was actually
        // reached.
        runUntilGtk([&] { return view().spaceEditor()->draft().name == name; });
        ASSERT_EQ(view().spaceEditor()->draft().name, name);
    };
    // Regression: the editor answered neither Escape nor Ctrl+W, which close every other sheet.
    // Each closes it as its × does, with nothing saved.
    for (const char* key : {"Escape", "ctrl+w"}) {
        ASSERT_NO_FATAL_FAILURE(openEditor());
        ASSERT_NO_FATAL_FAILURE(typeName("Gone"));
        ASSERT_TRUE(xdoKey(key));
        ASSERT_TRUE(runUntilGtk([&] { return !view().spaceEditor(); }, 10)) << key << " left the editor open";
        EXPECT_EQ(state->space(work)->name, "Work") << key;
    }
    ASSERT_NO_FATAL_FAILURE(openEditor());
    // The spaces around the name are typed on purpose: the saved name reads "Office", so the
    // editor trims it.
    ASSERT_NO_FATAL_FAILURE(typeName("  Office "));
    SpaceEditorWindow& editor = *view().spaceEditor();
    ASSERT_TRUE(click(*editor.colorSwatch(SpaceColor::green)));
    ASSERT_TRUE(click(*editor.iconCell("star.fill")));
    screenshotIfAsked("sidebar-space-editor");
    ASSERT_TRUE(click(editor.saveButton()));
    ASSERT_TRUE(runUntilGtk([&] { return !view().spaceEditor(); }));
    catchUp();

    auto edited = state->space(work);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, "Office");
    EXPECT_EQ(edited->color, SpaceColor::green);
    EXPECT_EQ(edited->icon, "star.fill");
    EXPECT_EQ(view().spaceHeaderLabel().get_text(), "Office");

    // After the state is rebuilt, the current space, its edits and the count of two spaces must
    // all be as before.
    restartState();
    EXPECT_EQ(state->currentSpaceId(), work);
    EXPECT_EQ(state->space(work)->name, "Office");
    EXPECT_EQ(state->space(work)->color, SpaceColor::green);
    EXPECT_EQ(state->spaces().size(), 2u);
}

TEST_F(SidebarSpacesTest, ASpaceSwitchAndANewFavouriteFadeInAndSettleFullyShown)
{
    const Uuid home = *state->currentSpaceId();
    const Uuid first = open("https://home.example/", "Home page");
    state->createNewSpace("Work", SpaceColor::red, "briefcase.fill");
    open("https://work.example/", "Work page");
    catchUp();
    // The same header widget is read before and after the switch, so the fade is observed on one
    // widget.
    Gtk::Widget& header = view().spaceHeader();
    ASSERT_TRUE(runUntilGtk([&] { return header.get_opacity() == 1.0; }));

    // The shown space's content comes in from transparent and ends fully opaque.
    state->setCurrentSpaceId(home);
    // flushRefresh applies the switch at once, so the opacity is read at the start of the fade,
    // while it is still below half.
    view().flushRefresh();
    EXPECT_LT(header.get_opacity(), 0.5);
    EXPECT_DOUBLE_EQ(view().bottomBar().get_opacity(), 1.0) << "only the space's own content fades";
    ASSERT_TRUE(runUntilGtk([&] { return header.get_opacity() == 1.0; }));
    EXPECT_DOUBLE_EQ(list().pinnedGrid().get_opacity(), 1.0);

    // A tab pinned in the shown space fades into the grid; tiles already there stay shown.
    const Uuid second = open("https://second.example/", "Second");
    // The first tile is pinned and waited on until fully shown, so that the check made during the
    // second tile's fade is meaningful.
    state->pinTab(first);
    catchUp();
    ASSERT_TRUE(list().pinnedTile(first));
    ASSERT_TRUE(runUntilGtk([&] { return list().pinnedTile(first)->get_opacity() == 1.0; }));
    state->pinTab(second);
    // Once the refresh is applied the new tile exists immediately; it is waited on until mapped
    // and then until fully opaque.
    view().flushRefresh();
    ASSERT_TRUE(list().pinnedTile(second));
    EXPECT_DOUBLE_EQ(list().pinnedTile(first)->get_opacity(), 1.0);
    ASSERT_TRUE(runUntilGtk([&] { return list().pinnedTile(second)->get_mapped(); }));
    ASSERT_TRUE(runUntilGtk([&] { return list().pinnedTile(second)->get_opacity() == 1.0; }));
}

TEST_F(SidebarSpacesTest, FavouritesGlideToTheirNewCellsWhileARemovedOneFadesWhereItStood)
{
    std::vector<Uuid> ids;
    // Five pinned tabs fill one row of four and put the fifth tile on a second row.
    for (int i = 0; i < 5; ++i) {
        ids.push_back(open("https://f" + std::to_string(i) + ".example/", "F" + std::to_string(i)));
        state->pinTab(ids.back());
    }
    catchUp();
    FavouritesGrid& grid = list().pinnedGrid();
    // at() returns a tile's top-left corner in grid coordinates, rounded to whole pixels so that
    // positions compare exactly.
    auto at = [&](Gtk::Widget* tile) {
        graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), point;
        EXPECT_TRUE(gtk_widget_compute_point(tile->gobj(), GTK_WIDGET(grid.gobj()), &origin, &point));
        return std::pair<int, int>(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
    };
    PinnedTabIcon* first = list().pinnedTile(ids[0]);
    PinnedTabIcon* second = list().pinnedTile(ids[1]);
    PinnedTabIcon* fifth = list().pinnedTile(ids[4]);
    // The reference cells are recorded only once the grid has stopped animating and the last tile
    // is fully shown.
    ASSERT_TRUE(runUntilGtk([&] { return !grid.isAnimating() && fifth->get_opacity() == 1.0 && grid.get_height() > 0; }));
    const auto firstCell = at(first), secondCell = at(second), fourthCell = at(list().pinnedTile(ids[3]));
    EXPECT_GT(at(fifth).second, firstCell.second) << "four to a row";
    const int twoRowsHigh = grid.get_height();
    screenshotIfAsked("sidebar-favourites");

    // Every frame of the change: where the second tile is, and where and how clear the first.
    struct Frame {
        std::pair<int, int> second, first;
        double firstOpacity;
    };
    // The recorder is wrapped in a struct whose address is the tick callback's data. Its lambda
    // captures locals by reference, so the callback must be removed before they go out of scope.
    struct Watch {
        std::function<void()> record;
    } watch;
    std::vector<Frame> frames;
    // Frames are kept only while some tile is leaving, so samples from before the unpin or after
    // the removal are not recorded.
    watch.record = [&] {
        if (!grid.leavingTiles().empty())
            frames.push_back({at(second), at(first), first->get_opacity()});
    };
    // A per-frame tick callback on the grid samples positions on every frame-clock tick; returning
    // G_SOURCE_CONTINUE keeps it installed until it is removed below.
    const guint tick = gtk_widget_add_tick_callback(
        GTK_WIDGET(grid.gobj()),
        [](GtkWidget*, GdkFrameClock*, gpointer data) -> gboolean {
            static_cast<Watch*>(data)->record();
            return G_SOURCE_CONTINUE;
        },
        &watch, nullptr);
    state->unpinTab(ids[0]);
    view().flushRefresh();
    // Right after the flush, only the unpinned tile is listed as leaving.
    EXPECT_EQ(grid.leavingTiles(), std::vector<Gtk::Widget*>{first});
    EXPECT_FALSE(first->get_can_target()) << "a tile on its way out takes no clicks";
    EXPECT_EQ(list().pinnedTile(ids[1]), second) << "tiles that stay keep their widgets";
    ASSERT_TRUE(runUntilGtk([&] { return !grid.isAnimating() && grid.leavingTiles().empty(); }));
    // Removed before watch and frames go out of scope, since the callback reads both.
    gtk_widget_remove_tick_callback(GTK_WIDGET(grid.gobj()), tick);

    EXPECT_EQ(at(second), firstCell) << "the second tile took the first cell";
    EXPECT_EQ(at(fifth), fourthCell) << "the fifth moved up a row";
    EXPECT_LT(grid.get_height(), twoRowsHigh) << "one row left";
    ASSERT_FALSE(frames.empty());
    // At least one frame must show the second tile strictly between the first and second cells' x
    // positions. For example, with cells at x 0 and 60, a sample at x 30 passes.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const Frame& f) {
        return f.second.first > firstCell.first && f.second.first < secondCell.first;
    })) << "the second tile glides rather than jumps";
    for (const Frame& f : frames)
        EXPECT_EQ(f.first, firstCell) << "the removed tile fades where it stood";
    // Read from last to first, the opacity never falls, so over time the leaving tile only fades.
    EXPECT_TRUE(std::is_sorted(frames.rbegin(), frames.rend(),
                               [](const Frame& x, const Frame& y) { return x.firstOpacity < y.firstOpacity; }));
    EXPECT_EQ(grid.tiles().size(), 4u) << "and then goes";
}

// The editor opened with no field holding the keys: a name typed at once went nowhere. The name
// field has them, its proposed name selected, so the typing replaces it.
TEST_F(SidebarSpacesTest, AddingASpaceProposesTheNextNameAndTakesTheTypedOne)
{
    // With one existing space, the editor proposes "Space 2" and purple.
    ASSERT_TRUE(click(view().bottomBar().addSpaceButton()));
    ASSERT_TRUE(runUntilGtk([&] { return view().spaceEditor() && view().spaceEditor()->get_mapped() && view().spaceEditor()->saveButton().get_width() > 0; }));
    SpaceEditorWindow& editor = *view().spaceEditor();
    EXPECT_EQ(editor.draft().name, "Space 2");
    EXPECT_EQ(editor.draft().color, SpaceColor::purple);
    // Text typed straight away must replace the proposed name, which needs the name field focused
    // with its text selected.
    ASSERT_TRUE(xdoFocusWindow(editor) && xdoType("Travel"));
    EXPECT_TRUE(runUntilGtk([&] { return editor.draft().name == "Travel"; })) << "typed: \"" << editor.draft().name << "\"";
    // A blank name keeps Create disabled.
    editor.nameEntry().set_text(" \t ");
    EXPECT_FALSE(editor.saveButton().get_sensitive());
    editor.nameEntry().set_text("Travel");
    ASSERT_TRUE(click(editor.saveButton()));
    // The new space becomes the current one and gets its own dot.
    ASSERT_TRUE(runUntilGtk([&] { return state->spaces().size() == 2; }));
    catchUp();
    EXPECT_EQ(state->space(*state->currentSpaceId())->name, "Travel");
    EXPECT_EQ(view().spaceHeaderLabel().get_text(), "Travel");
    EXPECT_TRUE(view().bottomBar().dot(*state->currentSpaceId()));
}

// A very long space name is cut short with an ellipsis: the sidebar keeps its width and the page
// keeps the rest of the window.
TEST_F(SidebarSpacesTest, ALongSpaceNameKeepsTheSidebarsWidth)
{
    // The sidebar's and the page's widths are recorded before the long name is added, as the
    // baseline.
    const int sidebarWidth = view().get_width();
    const int pageWidth = page->get_width();
    ASSERT_TRUE(click(view().bottomBar().addSpaceButton()));
    ASSERT_TRUE(runUntilGtk([&] { return view().spaceEditor() && view().spaceEditor()->get_mapped() && view().spaceEditor()->saveButton().get_width() > 0; }));
    std::string name;
    // Repeats a phrase and cuts the result to exactly 205 characters.
    while (name.size() < 205)
        name += "Research and reading ";
    name.resize(205);
    view().spaceEditor()->nameEntry().set_text(name);
    ASSERT_TRUE(click(view().spaceEditor()->saveButton()));
    ASSERT_TRUE(runUntilGtk([&] { return state->spaces().size() == 2; }));
    catchUp(200);
    // The label keeps the full text; only its drawn width is bounded below.
    ASSERT_EQ(std::string(view().spaceHeaderLabel().get_text()), name);
    EXPECT_EQ(view().get_width(), sidebarWidth);
    EXPECT_EQ(page->get_width(), pageWidth);
    EXPECT_LE(view().spaceHeaderLabel().get_width(), sidebarWidth);
    // It asks for no more than the width it is given.
    int minimum = 0, natural = 0, ignored = 0, requested = 0;
    // The natural width from measure must not exceed the size request, so the sidebar never asks
    // for more than it is given.
    view().measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    view().get_size_request(requested, ignored);
    EXPECT_LE(natural, requested);
}

TEST_F(SidebarSpacesTest, TheLastSpaceCannotBeDeleted)
{
    const Uuid only = *state->currentSpaceId();
    view().openSpaceEditor(state->space(only));
    ASSERT_TRUE(runUntilGtk([&] { return view().spaceEditor() && view().spaceEditor()->get_mapped() && view().spaceEditor()->saveButton().get_width() > 0; }));
    // The delete button takes the click, but the only space stays and so does the sheet.
    ASSERT_TRUE(click(view().spaceEditor()->deleteButton()));
    settle(100);
    EXPECT_TRUE(view().spaceEditor()) << "the sheet stays open";
    EXPECT_EQ(state->spaces().size(), 1u);
    // Nor from the dot's menu.
    EXPECT_FALSE(view().bottomBar().activate_action("space.delete") && state->spaces().size() != 1u);
    EXPECT_EQ(state->spaces().size(), 1u);
    view().spaceEditor()->dismiss();
}

// A mouse wheel's sideways steps (buttons 6 and 7) scroll but never switch spaces; only a
// touchpad's two-finger swipe does.
TEST_F(SidebarSpacesTest, MouseWheelSidewaysDoesNotSwitchSpaces)
{
    // A second space exists, so a wrongly taken switch would have somewhere to go.
    state->createNewSpace("Second", SpaceColor::orange, "folder.fill");
    catchUp();
    int x = 0, y = 0;
    // The point 140,300 of the sidebar, converted to screen coordinates for xdotool.
    ASSERT_TRUE(widgetPoint(view(), 140, 300, x, y));
    xdo({"mousemove", std::to_string(x), std::to_string(y)});
    // Six rounds of one button-6 step and two button-7 steps.
    for (int i = 0; i < 6; ++i) {
        xdo({"click", "6"});
        xdo({"click", "7"});
        xdo({"click", "7"});
    }
    settle(200);
    // swipes records what reached the host's handler; an empty list means no switch was asked for.
    EXPECT_TRUE(swipes.empty());
}

// The detector's steps reach the main window's handler.
TEST_F(SidebarSpacesTest, TouchpadSwipeStepsReachTheHost)
{
    // Three events, each with dx −9 and 20 ms apart, go through the view's handler; together they
    // must produce exactly one step of −1 at the host.
    SpaceSwipeDetector::Event e;
    e.dx = -9;
    e.time = 1;
    view().handleSwipe(e);
    e.time = 1.02;
    view().handleSwipe(e);
    e.time = 1.04;
    view().handleSwipe(e);
    EXPECT_EQ(swipes, std::vector<int>{-1});
}

TEST_F(SidebarSpacesTest, DownloadsBadgeCountsRunningDownloads)
{
    // A running download and a paused copy with a new id: only the running one counts, so the
    // badge reads 1.
    DownloadItem item{Uuid::random(), *Url::parse("https://files.example/a.zip"), "a.zip", std::nullopt, 10, 1,
                      DownloadStatus::downloading, Date::now(), std::nullopt};
    auto paused = item;
    paused.id = Uuid::random();
    paused.status = DownloadStatus::paused;
    state->setDownloads({item, paused});
    settle(50);
    EXPECT_EQ(view().bottomBar().downloadsButton().badgeCount(), 1);
    EXPECT_TRUE(view().bottomBar().downloadsButton().badge().get_visible());
    EXPECT_EQ(view().bottomBar().downloadsButton().badge().get_text(), "1");
    // An empty list hides the badge.
    state->setDownloads({});
    settle(50);
    EXPECT_FALSE(view().bottomBar().downloadsButton().badge().get_visible());

    // The panel buttons toggle or open their panels.
    ASSERT_TRUE(click(view().bottomBar().historyButton().button()));
    EXPECT_TRUE(state->isHistoryPanelVisible());
    ASSERT_TRUE(click(view().bottomBar().historyButton().button()));
    EXPECT_FALSE(state->isHistoryPanelVisible());
    ASSERT_TRUE(click(view().bottomBar().libraryButton().button()));
    ASSERT_TRUE(click(view().bottomBar().libraryButton().button()));
    EXPECT_TRUE(state->isLibraryVisible()) << "pressing again leaves it open";
    // The mode is recorded first, so each click on the toggle is checked against the mode it
    // started from.
    const bool dark = appearance->isDarkMode();
    ASSERT_TRUE(click(view().bottomBar().appearanceToggle().button()));
    EXPECT_EQ(appearance->isDarkMode(), !dark);
    ASSERT_TRUE(click(view().bottomBar().appearanceToggle().button()));
    EXPECT_EQ(appearance->isDarkMode(), dark) << "each click offers the other mode";
    ASSERT_TRUE(click(view().bottomBar().extensionsButton().button()));
    EXPECT_TRUE(state->isExtensionsVisible());
}

} // namespace
} // namespace kovi::test
