// The history panel over the running application: real pages, keys, clicks and the clipboard.
#include "library_app_fixture.h"

#include "core/model/record_limits.h"
#include "core/settings/appearance_manager.h"
#include "support/large_images.h"
#include "ui/design/favicon_decoder.h"
#include "ui/library/history_panel.h"

#include <gdkmm/clipboard.h>
#include <gtkmm/adjustment.h>

namespace kovi::test {
namespace {

// pngBytes returns the encoding as a string, and it is copied into Bytes for the decoder and for
// HistoryItem.
Bytes png(int width, int height)
{
    const std::string encoded = pngBytes(width, height);
    return Bytes(encoded.begin(), encoded.end());
}

class HistoryPanelTest : public LibraryAppTest {
protected:
    void SetUp() override
    {
        LibraryAppTest::SetUp();
        // page + 1 skips the leading slash, so "/first" gets the title "Page first".
        for (const char* page : {"/first", "/second", "/third"})
            server.on(page, htmlPage(std::string("Page ") + (page + 1)));
        // The pages are opened in this order, so /third is the newest visit.
        for (const char* page : {"/first", "/second", "/third"})
            h->openLoaded(server.url(page), std::string("Page ") + (page + 1));
    }
    // Returns null once the history layer drops its panel, which the scrim test polls for.
    HistoryPanel* panel() { return dynamic_cast<HistoryPanel*>(content().panels().historyLayer().content()); }
    bool panelShown()
    {
        // Waits until the layer is nearly fully opaque, so clicks and screenshots do not land on
        // it while it is still appearing.
        return runUntilGtk([&] { return panel() && panel()->get_mapped() && content().panels().historyLayer().get_opacity() > 0.99; });
    }
    // The visit rows on screen, top to bottom, by their subtitle and URL.
    std::vector<std::string> shownUrls()
    {
        // Rows are paired with their on-screen y and sorted, so the order follows what is drawn
        // rather than the order of shownRows.
        std::vector<std::pair<int, std::string>> rows;
        for (HistoryRow* row : panel()->shownRows()) {
            // Unmapped rows are not on screen. Header rows carry no visit.
            if (!row->get_mapped() || row->isHeader())
                continue;
            int x, y;
            widgetCenter(*row, x, y);
            rows.emplace_back(y, row->item()->url.string());
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> urls;
        for (auto& [y, url] : rows)
            urls.push_back(url);
        return urls;
    }
    std::vector<std::string> shownHeaders()
    {
        std::vector<std::string> headers;
        for (HistoryRow* row : panel()->shownRows()) {
            if (row->get_mapped() && row->isHeader())
                headers.push_back(row->headerLabel().get_text());
        }
        return headers;
    }
};

// Regression: History (buttons, menu, shortcut) dimmed the window over an empty layer.
TEST_F(HistoryPanelTest, TheShortcutShowsTheVisitsOfTodayAndTheSearchNarrowsThem)
{
    // The window needs focus so that the shortcut reaches it.
    ASSERT_TRUE(xdoFocusWindow(h->window()));
    ASSERT_TRUE(xdoKey("ctrl+y"));
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(panel()->get_allocated_width(), HistoryPanel::width);
    EXPECT_EQ(panel()->get_allocated_height(), HistoryPanel::height);
    // Newest first: the order the pages were opened, reversed.
    const std::vector<std::string> all{server.url("/third"), server.url("/second"), server.url("/first")};
    ASSERT_TRUE(runUntilGtk([&] { return shownUrls() == all; }));
    // All three visits fall on today, so there is a single header.
    EXPECT_EQ(shownHeaders(), std::vector<std::string>{"TODAY"});
    HistoryRow* row = panel()->rowFor(state().history()[0].id);
    ASSERT_NE(row, nullptr);
    // The subtitle is the host of the loopback server.
    EXPECT_EQ(row->subtitleLabel().get_text(), "127.0.0.1");
    EXPECT_FALSE(row->timeLabel().get_text().empty());
    screenshotIfAsked("history-panel-dark");

    // Walks up from the focused widget, because focus can land on a child inside the search entry
    // rather than the entry itself.
    ASSERT_TRUE(click(panel()->searchEntry(), [&] {
        for (Gtk::Widget* w = h->window().get_focus(); w; w = w->get_parent()) {
            if (w == &panel()->searchEntry())
                return true;
        }
        return false;
    }));
    // The uppercase query still finds /second, so the match ignores case.
    ASSERT_TRUE(xdoType("SECOND"));
    ASSERT_TRUE(runUntilGtk([&] { return shownUrls() == std::vector<std::string>{server.url("/second")}; }));
    EXPECT_EQ(shownHeaders(), std::vector<std::string>{"SEARCH RESULTS"});
    // These characters are added to "SECOND", and no visit matches the longer query. The header
    // stays, so even an empty result is labelled.
    ASSERT_TRUE(xdoType("(.*"));
    ASSERT_TRUE(runUntilGtk([&] { return shownUrls().empty(); }));
    EXPECT_EQ(shownHeaders(), std::vector<std::string>{"SEARCH RESULTS"});
    panel()->searchEntry().set_text("");
    ASSERT_TRUE(runUntilGtk([&] { return shownUrls() == all; }));

    h->ctx().appearance.setIsDarkMode(false);
    settle(300);
    screenshotIfAsked("history-panel-light");

    // The scrim closes it; a new opening starts with an empty search.
    content().panels().historyLayer().tapScrim();
    EXPECT_FALSE(state().isHistoryPanelVisible());
    ASSERT_TRUE(runUntilGtk([&] { return panel() == nullptr; }));
}

TEST_F(HistoryPanelTest, DeleteCopyOpenAndClearSpace)
{
    // Opens the panel through state, without the shortcut.
    state().setIsHistoryPanelVisible(true);
    ASSERT_TRUE(panelShown());
    ASSERT_TRUE(runUntilGtk([&] { return shownUrls().size() == 3; }));
    // Index 1 in the newest-first history is the second page.
    const HistoryItem second = state().history()[1];
    ASSERT_EQ(second.url.string(), server.url("/second"));

    // The delete button shows on hover and removes the visit from history.json.
    HistoryRow* row = nullptr;
    // The row is assigned inside the lambda and accepted only once it has been laid out with a
    // width.
    ASSERT_TRUE(runUntilGtk([&] { return (row = panel()->rowFor(second.id)) && row->visit().get_width() > 0; }));
    ASSERT_TRUE(xdoMoveToWidget(row->visit()));
    // PRELIGHT marks the pointer as hovering, which is when the delete button shows.
    ASSERT_TRUE(runUntilGtk(
        [&] { return (row->visit().get_state_flags() & Gtk::StateFlags::PRELIGHT) == Gtk::StateFlags::PRELIGHT; }));
    settle(200);
    screenshotIfAsked("history-row-hover");
    ASSERT_TRUE(click(row->deleteButton(), [&] { return shownUrls().size() == 2; }));
    EXPECT_EQ(readDataFile("history.json").find(server.url("/second")), std::string::npos);
    EXPECT_NE(readDataFile("history.json").find(server.url("/first")), std::string::npos);

    // Copy URL from the context menu, read back from the display's clipboard.
    ASSERT_TRUE(runUntilGtk(
        [&] { return (row = panel()->rowFor(state().history()[0].id)) && row->visit().get_width() > 0; }));
    ASSERT_TRUE(click(row->visit(), [&] { return row->menu() && row->menu()->get_mapped(); }, 3));
    settle(150);
    screenshotIfAsked("history-row-menu");
    row->menu()->popdown();
    row->activate_action("history.copy");
    std::string copied;
    // The clipboard is read asynchronously. The callback fills copied, and the next line polls
    // until it is non-empty.
    h->window().get_clipboard()->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
        copied = h->window().get_clipboard()->read_text_finish(result);
    });
    ASSERT_TRUE(runUntilGtk([&] { return !copied.empty(); }));
    EXPECT_EQ(copied, server.url("/third"));

    // "Open in New Tab" keeps the panel; a click opens and closes it.
    const std::size_t tabs = state().tabs().size();
    // The action adds a tab at once and leaves the panel open.
    row->activate_action("history.open");
    EXPECT_EQ(state().tabs().size(), tabs + 1);
    EXPECT_TRUE(state().isHistoryPanelVisible());
    // back() is the oldest visit, /first.
    ASSERT_TRUE(runUntilGtk(
        [&] { return (row = panel()->rowFor(state().history().back().id)) && row->visit().get_width() > 0; }));
    // A plain click also opens a tab, making tabs + 2 in all, and it closes the panel. The new tab
    // is made active.
    ASSERT_TRUE(click(row->visit(), [&] { return !state().isHistoryPanelVisible(); }));
    EXPECT_EQ(state().tabs().size(), tabs + 2);
    EXPECT_EQ(state().activeTab()->url.string(), server.url("/first"));

    // "Clear Space" empties the space's history.
    state().setIsHistoryPanelVisible(true);
    ASSERT_TRUE(panelShown());
    ASSERT_TRUE(click(panel()->clearButton(), [&] { return state().historyForCurrentSpace().empty(); }));
    // Either no rows are left at all, or none of those left is a mapped visit row.
    ASSERT_TRUE(runUntilGtk([&] { return panel()->shownRows().empty() || shownUrls().empty(); }));
    // No visit from the loopback host remains in the file.
    EXPECT_EQ(readDataFile("history.json").find("127.0.0.1"), std::string::npos);
    ASSERT_TRUE(click(panel()->closeButton(), [&] { return !state().isHistoryPanelVisible(); }));
}

TEST(FaviconTexture, IconsAreDecodedSmallAndBrokenOnesGiveNothing)
{
    // This test has no app fixture, so GTK is set up here.
    ensureGtk();
    auto decode = [](const Bytes& bytes) { return FaviconDecoder::decode(bytes.data(), bytes.size()); };
    auto small = decode(png(16, 16));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->get_width(), 16);
    // Scaled while decoding: 1000×500 becomes faviconSide wide and half that high, keeping the 2:1
    // shape.
    auto large = decode(png(1000, 500)); // scaled while decoding, shape kept
    ASSERT_TRUE(large);
    EXPECT_EQ(large->get_width(), RecordLimits::faviconSide);
    EXPECT_EQ(large->get_height(), RecordLimits::faviconSide / 2);
    Bytes truncated = png(16, 16);
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(decode(truncated));
    // Starts like a PNG signature but ends after seven bytes.
    EXPECT_FALSE(decode(Bytes{0x89, 'P', 'N', 'G', 0, 1, 2}));
    EXPECT_FALSE(decode(Bytes{}));
}

TEST_F(HistoryPanelTest, AThousandLongTitlesAndBrokenIconsOpenAndScroll)
{
    std::vector<HistoryItem> visits;
    const Date now = Date::now();
    // Visits are one minute apart, and i = 0 is the newest.
    for (int i = 0; i < 1000; ++i) {
        // Each title is 10,000 copies of one letter, cycling a to z, followed by an emoji.
        HistoryItem item{Uuid::random(), *Url::parse("https://site" + std::to_string(i) + ".example/"),
                         std::string(10'000, static_cast<char>('a' + i % 26)) + " \U0001F680", now.adding(-60.0 * i),
                         std::nullopt, state().currentSpaceId()};
        // Every third icon is broken; one is a real icon, far larger than drawn.
        if (i % 3 == 0)
            item.favicon = Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 13};
        // Index 1 is not a multiple of 3, so this real 1000×1000 icon is not overwritten as
        // broken.
        if (i == 1)
            item.favicon = png(1000, 1000);
        visits.push_back(std::move(item));
    }
    state().setHistory(std::move(visits));
    // In newest-first order the last visit is the oldest.
    const Uuid oldest = state().history().back().id; // a visit recorded later would push it out
    state().setIsHistoryPanelVisible(true);
    ASSERT_TRUE(panelShown());
    ASSERT_TRUE(runUntilGtk([&] { return panel()->shownRows().size() > 5; }));
    // Fewer than 40 of the 1000 rows exist, so rows are built only for what is in view.
    EXPECT_LT(panel()->shownRows().size(), 40u); // only what is in view
    // Index 0 is i = 0, which has a broken icon. Index 1 has the large real one.
    HistoryRow* broken = panel()->rowFor(state().history()[0].id);
    HistoryRow* large = panel()->rowFor(state().history()[1].id);
    ASSERT_TRUE(broken && large);
    EXPECT_FALSE(broken->showsFavicon()); // the globe stands in
    EXPECT_TRUE(large->showsFavicon());
    // The 10,000-letter title is cut to at most 400 bytes.
    EXPECT_LE(broken->titleLabel().get_text().size(), 400u);
    screenshotIfAsked("history-long-titles");

    auto adjustment = panel()->list().get_vadjustment();
    // A thousand rows make the scroll range exceed 10,000 pixels once layout is done.
    ASSERT_TRUE(runUntilGtk([&] { return adjustment->get_page_size() > 0 && adjustment->get_upper() > 10'000; }));
    // upper minus page size is the furthest scroll position, the bottom of the list.
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    ASSERT_TRUE(runUntilGtk([&] { return panel()->rowFor(oldest) != nullptr; }));
    // The search still finds a visit at the far end of the list.
    panel()->searchEntry().set_text("site999.");
    ASSERT_TRUE(runUntilGtk([&] { return shownUrls() == std::vector<std::string>{"https://site999.example/"}; }));
}

} // namespace
} // namespace kovi::test
