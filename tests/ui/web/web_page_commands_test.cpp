// New windows become tabs, find in page reports the engine's count, and hostile pages cannot
// flood the tab list.
#include "web_test_fixture.h"

#include "core/support/notification_names.h"
#include "core/web/navigation_policy.h"
#include "ui/web/find_in_page_view.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/popovermenu.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

namespace kovi::test {
namespace {

class WebPageCommandsTest : public WebFixture {
protected:
    WebPageCommandsTest()
    {
        // Rows of 50 pixels from the top (the ...Row below): a link to a new window, a button
        // that asks for thirty windows and follows thirty such links, and such links to
        // addresses that carry the page's own content.
        server.on("/opener", html(page("Opener",
            "<a target=_blank href='/two'>new</a>"
            "<button onclick=\"for (let i = 0; i < 30; ++i) window.open('/two?w' + i);"
            " for (let i = 0; i < 30; ++i) { const a = document.createElement('a'); a.href = '/two?a' + i;"
            " a.target = '_blank'; document.body.append(a); a.click(); }\">flood</button>"
            "<a target=_blank href='data:text/html,<title>Made</title>made'>data</a>"
            "<a target=_blank href=\"javascript:document.write('<title>Made</title>made')\">script</a>",
            "<style>body { margin: 0 } a, button { display: block; height: 50px; width: 300px }</style>")));
        server.on("/two", html(page("Two")));
        server.on("/text", html(page("Text",
            "<p>apple Apple APPLE apples pineapple</p>"
            "<p>it's a \"quoted\" back\\slash</p><p>line</p><p>break</p>")));
        server.on("/auto", html(page("Auto", "<script>window.open('/two')</script>")));
        server.on("/menu", html(page("Menu", "<a href='/two' style='display:block;height:150px'>two</a>"
                                             "<img src='/pic.png' width=150 height=150 style='display:block'>"
                                             "<iframe src='/text' style='display:block;width:300px;height:150px'>"
                                             "</iframe>")));
        server.on("/pic.png", LoopbackServer::Reply{200, pngBytes(150, 150), "image/png", {}});
        std::string paragraphs = "<a id=few href='/few'>few</a>";
        for (int i = 1; i <= 400; ++i)
            paragraphs += "<p>Paragraph " + std::to_string(i) + "</p>";
        server.on("/paragraphs", html(page("Paragraphs", paragraphs)));
        // "Paragraph 1" is found 111 times on the long page, twice here.
        server.on("/few", html(page("Few", "<p>Paragraph 1</p><p>Paragraph 2</p><p>Paragraph 10</p>")));
    }

    std::size_t tabCount() const { return state->tabs().size(); }

    static constexpr int linkRow = 0, floodRow = 1, dataRow = 2, scriptRow = 3;
    // A real click on the row of the opener page shown.
    void clickOpener(const Uuid& opener, int row, int button = 1)
    {
        Gtk::Widget* view = Glib::wrap(GTK_WIDGET(viewOf(opener)));
        ASSERT_TRUE(runUntilGtk([&] { return view->get_mapped() && view->get_width() > 300; }));
        ASSERT_TRUE(xdoClickWidget(*view, button, 100, row * 50 + 25));
    }
    // Every request of the page made so far has been answered, its tabs opened.
    void pageAnswered(const Uuid& tab)
    {
        // Its requests come in order, before the answer to a script run after them.
        evaluate(tab, "1");
        drainMainLoop();
    }

    // The find bar over the shown page, with the keyboard in its field.
    FindInPageView* openFindBar()
    {
        state->setIsFindInPageVisible(true);
        auto* bar = Gtk::make_managed<FindInPageView>(*web);
        shown->add_overlay(*bar);
        EXPECT_TRUE(xdoFocusWindow(*window));
        EXPECT_TRUE(runUntilGtk([&] {
            Gtk::Widget* focus = window->get_focus();
            return focus && focus->is_ancestor(bar->field());
        }));
        return bar;
    }

    // The pixels of the tab's page painted in the engine's colour for marked matches.
    int markedPixels(const Uuid& tab)
    {
        struct Shot {
            GdkTexture* texture = nullptr;
            bool done = false;
        } shot;
        webkit_web_view_get_snapshot(
            viewOf(tab), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            +[](GObject* view, GAsyncResult* result, gpointer data) {
                auto* taken = static_cast<Shot*>(data);
                taken->texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
                taken->done = true;
            },
            &shot);
        if (!runUntil([&] { return shot.done; }) || !shot.texture)
            return -1;
        const int width = gdk_texture_get_width(shot.texture);
        const int height = gdk_texture_get_height(shot.texture);
        std::vector<guchar> pixels(static_cast<std::size_t>(width) * height * 4);
        gdk_texture_download(shot.texture, pixels.data(), static_cast<gsize>(width) * 4);
        g_object_unref(shot.texture);
        int marked = 0;
        for (std::size_t at = 0; at < pixels.size(); at += 4) // B, G, R, A
            marked += pixels[at + 2] > 200 && pixels[at + 1] > 200 && pixels[at] < 80 ? 1 : 0;
        return marked;
    }

    // The engine's match in the tab's page, and the paragraph it is in.
    std::string selected(const Uuid& tab)
    {
        return evaluate(tab, "(s => s.toString() + ' in ' + (s.anchorNode ? s.anchorNode.textContent : ''))"
                             "(window.getSelection())");
    }
};

TEST_F(WebPageCommandsTest, ALinkToANewWindowOpensAnActiveTabInTheCurrentSpace)
{
    Uuid source = openTab(server.url("/opener"));
    show(source);
    ASSERT_TRUE(waitLoaded(source));
    std::size_t before = tabCount();
    ASSERT_NO_FATAL_FAILURE(clickOpener(source, linkRow));
    ASSERT_TRUE(runUntil([&] { return tabCount() == before + 1; }));
    auto active = state->activeTab();
    ASSERT_TRUE(active);
    EXPECT_NE(active->id, source);
    EXPECT_EQ(active->url.string(), server.url("/two"));
    EXPECT_EQ(active->spaceId, state->currentSpaceId());
    EXPECT_EQ(active->title, "127.0.0.1"); // no title until its page reports one
    EXPECT_EQ(tab(source)->url.string(), server.url("/opener"));
    EXPECT_EQ(requestsFor("/two"), 0u); // loaded by its own view when shown
}

// "Open Link in New Window" in the page's menu did nothing: no window, no tab, no request. The
// link, image and frame items open new tabs and say so.
TEST_F(WebPageCommandsTest, ThePageMenuOpensLinksImagesAndFramesInNewTabsAndSaysSo)
{
    Uuid source = openTab(server.url("/menu"));
    show(source);
    ASSERT_TRUE(waitLoaded(source));
    Gtk::Widget* view = Glib::wrap(GTK_WIDGET(viewOf(source)));
    ASSERT_TRUE(runUntilGtk([&] { return view->get_mapped() && view->get_width() > 200; }));
    ASSERT_EQ(evaluate(source, "document.querySelector('img').complete && document.images[0].naturalWidth"), "150");
    // Right-clicks the page at (x, y) and picks the item; returns the address of the tab opened.
    auto openFromMenu = [&](int x, int y, const std::string& what) -> std::string {
        const std::size_t before = tabCount();
        Gtk::PopoverMenu* menu = nullptr;
        if (!xdoClickWidget(*view, 3, x, y) || !runUntilGtk([&] {
                menu = findWidget<Gtk::PopoverMenu>(*view);
                return menu && menu->get_mapped();
            }))
            return "no menu";
        EXPECT_EQ(findMenuItem(*menu, "Open " + what + " in New Window"), nullptr) << what;
        Gtk::Widget* item = findMenuItem(*menu, "Open " + what + " in New Tab");
        if (!item || !runUntilGtk([&] { return item->get_mapped() && item->get_width() > 0; }))
            return "no item";
        if (!xdoClickWidget(*item) || !runUntil([&] { return tabCount() == before + 1; }))
            return "no tab";
        EXPECT_EQ(state->activeTab()->spaceId, state->currentSpaceId());
        return state->activeTab()->url.string();
    };
    EXPECT_EQ(openFromMenu(100, 75, "Link"), server.url("/two"));
    const Uuid link = *state->activeTabId();
    EXPECT_EQ(openFromMenu(75, 225, "Image"), server.url("/pic.png"));
    EXPECT_EQ(openFromMenu(150, 375, "Frame"), server.url("/text"));
    EXPECT_EQ(tab(source)->url.string(), server.url("/menu"));

    show(link);
    ASSERT_TRUE(runUntil([&] { return tab(link)->title == "Two"; }));
    EXPECT_EQ(requestsFor("/two"), 1u);
}

// The page's menu is built after a round trip to the page's process. A view that had left its
// window by then (another tab shown, another layout) had the menu shown on it without a surface,
// and the toolkit crashed; the choices of a list crashed it the same way. A menu open as its view
// left closed neither: it stayed on the view and no later right-click opened one. On a page in
// the window the menu and the choices open.
TEST_F(WebPageCommandsTest, ThePageMenuIsNeverShownForAPageOutOfTheWindow)
{
    // The first time each, the page's process says it has the right-click or the press on the
    // list, then takes half a second over it.
    server.on("/slow-menu", html(page("Slow",
        "<p style='height:200px'>text</p><select id=choices style='font-size:30px'><option>one<option>two</select>"
        "<script>function slow() { webkit.messageHandlers.asked.postMessage('');"
        " const end = Date.now() + 500; while (Date.now() < end); }"
        " addEventListener('contextmenu', slow, {once: true});"
        " choices.addEventListener('mousedown', slow, {once: true});</script>")));
    const Uuid source = openTab(server.url("/slow-menu"));
    const Uuid other = openTab(server.url("/two"));
    show(source);
    ASSERT_TRUE(waitLoaded(source));
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(viewOf(source));
    ASSERT_TRUE(webkit_user_content_manager_register_script_message_handler(content, "asked", nullptr));
    using Call = std::function<void()>;
    g_signal_connect_data(
        content, "script-message-received::asked",
        G_CALLBACK(+[](WebKitUserContentManager*, JSCValue*, gpointer call) { (*static_cast<Call*>(call))(); }),
        new Call([this, other] { show(other); }), +[](gpointer call, GClosure*) { delete static_cast<Call*>(call); },
        GConnectFlags(0));
    Gtk::Widget* view = Glib::wrap(GTK_WIDGET(viewOf(source)));
    ASSERT_TRUE(runUntilGtk([&] { return view->get_mapped() && view->get_width() > 200; }));
    auto menu = [&] { return findWidget<Gtk::PopoverMenu>(*view); };
    auto shownOver = [&] { return findWidget<Gtk::Popover>(*view, [](Gtk::Popover& p) { return p.get_visible(); }); };
    // Clicks the page, with the page taken out of the window before its answer.
    auto clickAndLeave = [&](int button, int x, int y) {
        if (!xdoClickWidget(*view, button, x, y) || !runUntilGtk([&] { return shown->tabId() == other; }))
            return false;
        EXPECT_FALSE(view->get_root());
        // The answer to a script run now comes after the page's answer to the click.
        EXPECT_EQ(evaluate(source, "document.title"), "Slow");
        EXPECT_FALSE(shownOver());
        show(source);
        return runUntilGtk([&] { return view->get_mapped(); });
    };
    ASSERT_TRUE(clickAndLeave(3, 100, 100));
    settle();
    EXPECT_FALSE(shownOver());

    ASSERT_TRUE(xdoClickWidget(*view, 3, 100, 100));
    ASSERT_TRUE(runUntilGtk([&] { return menu() && menu()->get_mapped(); }));
    show(other);
    EXPECT_FALSE(shownOver());
    show(source);
    ASSERT_TRUE(runUntilGtk([&] { return view->get_mapped(); }));
    settle();
    EXPECT_FALSE(shownOver());
    ASSERT_TRUE(xdoClickWidget(*view, 3, 100, 100));
    EXPECT_TRUE(runUntilGtk([&] { return menu() && menu()->get_mapped(); }));
    ASSERT_TRUE(xdoKey("Escape"));
    ASSERT_TRUE(runUntilGtk([&] { return !shownOver(); }));

    const int listY = std::stoi(evaluate(source, "String(Math.round(choices.getBoundingClientRect().top + 20))"));
    ASSERT_TRUE(clickAndLeave(1, 40, listY));
    settle();
    EXPECT_FALSE(shownOver());
    ASSERT_TRUE(xdoClickWidget(*view, 1, 40, listY));
    EXPECT_TRUE(runUntilGtk([&] { auto* list = shownOver(); return list && list->get_mapped(); }));
}

// Regression: one click on a page that asked for thirty windows and followed thirty links to new
// windows opened thirty tabs (41 processes, 5.6 GB); a link to a data: or javascript: address
// with a new-window target opened a tab of the page's own making, under no address.
TEST_F(WebPageCommandsTest, PagesOpenOneTabAtMostForEachClickAndNoneOnTheirOwnOrOfTheirOwnMaking)
{
    Uuid autoTab = openTab(server.url("/auto"));
    show(autoTab);
    ASSERT_TRUE(waitLoaded(autoTab));
    drainMainLoop();
    std::size_t afterLoad = tabCount();
    EXPECT_EQ(afterLoad, 1u);

    Uuid source = openTab(server.url("/opener"));
    show(source);
    ASSERT_TRUE(waitLoaded(source));
    std::size_t before = tabCount();
    ASSERT_NO_FATAL_FAILURE(clickOpener(source, floodRow));
    ASSERT_TRUE(runUntil([&] { return tabCount() > before; }));
    pageAnswered(source);
    EXPECT_EQ(tabCount(), before + 1);
    EXPECT_EQ(state->activeTab()->url.string(), server.url("/two?a0")) << "the page's first request";

    // A middle-click on a link to a new window opens its tab, once.
    ASSERT_NO_FATAL_FAILURE(clickOpener(source, linkRow, 2));
    ASSERT_TRUE(runUntil([&] { return tabCount() == before + 2; }));
    EXPECT_EQ(state->activeTab()->url.string(), server.url("/two"));

    // The link after them opens the only tab.
    ASSERT_NO_FATAL_FAILURE(clickOpener(source, dataRow));
    ASSERT_NO_FATAL_FAILURE(clickOpener(source, scriptRow));
    ASSERT_NO_FATAL_FAILURE(clickOpener(source, linkRow));
    ASSERT_TRUE(runUntil([&] { return tabCount() >= before + 3; }));
    pageAnswered(source);
    EXPECT_EQ(tabCount(), before + 3);
    for (const auto& [id, tab] : state->tabs())
        EXPECT_TRUE(tab.url.isHttpOrHttps()) << tab.url.string();
}

TEST_F(WebPageCommandsTest, FindCountsMatchesCaseInsensitivelyAndTakesAnyTextLiterally)
{
    Uuid id = openTab(server.url("/text"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    int counted = -1;
    auto watch = web->matchesCounted.connect([&](const Uuid& tab, const std::string&, int count) {
        if (tab == id)
            counted = count;
    });
    auto find = [&](const std::string& query) {
        counted = -1;
        notifications->post(notifications::findInPage, id, {{"query", query}});
        runUntil([&] { return counted >= 0; });
        return counted;
    };
    EXPECT_EQ(find("apple"), 5);
    EXPECT_EQ(find("it's"), 1);
    EXPECT_EQ(find("\"quoted\""), 1);
    EXPECT_EQ(find("back\\slash"), 1);
    EXPECT_EQ(find("')); document.body.innerHTML = 'owned'; (('"), 0);
    EXPECT_EQ(find("line\nbreak"), 0);
    EXPECT_EQ(find("zebra"), 0);
    EXPECT_NE(evaluate(id, "document.body.innerHTML"), "owned");
    EXPECT_EQ(find(""), 0);
    EXPECT_EQ(evaluate(id, "String(window.getSelection().rangeCount)"), "0");
    watch.disconnect();
}

TEST_F(WebPageCommandsTest, TheFindBarPostsEachEditAndShowsTheEnginesCount)
{
    Uuid id = openTab(server.url("/text"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    state->setIsFindInPageVisible(true);
    auto* bar = Gtk::make_managed<FindInPageView>(*web);
    shown->add_overlay(*bar);

    std::vector<std::pair<std::optional<Uuid>, std::string>> posts;
    int nexts = 0;
    auto w1 = notifications->observe(notifications::findInPage, [&](const Notification& note) {
        posts.emplace_back(note.object, note.value<std::string>("query").value_or("<none>"));
    });
    auto w2 = notifications->observe(notifications::findInPageNext, [&](const Notification&) { ++nexts; });

    // Typed one character at a time, as a user types.
    auto type = [&](const std::string& text) {
        for (char c : text) {
            int position = bar->field().get_text_length();
            bar->field().insert_text(std::string(1, c), 1, position);
        }
    };
    EXPECT_FALSE(bar->isCounterShown());
    type("ap");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].second, "a");
    EXPECT_EQ(posts[1].second, "ap");
    EXPECT_EQ(posts[1].first, id);
    EXPECT_EQ(state->findInPageQuery(), "ap");
    type("ple");
    ASSERT_TRUE(runUntil([&] { return bar->totalMatches() == 5; }));
    EXPECT_TRUE(bar->isCounterShown());
    EXPECT_EQ(bar->counterText(), "1/5");
    EXPECT_TRUE(bar->canStep());
    bar->findNext();
    EXPECT_EQ(bar->counterText(), "2/5");
    bar->findPrevious();
    bar->findPrevious();
    EXPECT_EQ(bar->counterText(), "5/5");

    std::size_t before = posts.size();
    bar->field().delete_text(0, -1);
    EXPECT_EQ(posts.size(), before + 1);
    EXPECT_EQ(posts.back().second, "");
    EXPECT_FALSE(bar->isCounterShown());
    EXPECT_FALSE(bar->canStep());
    g_signal_emit_by_name(bar->field().gobj(), "activate"); // Return in an empty field still steps
    EXPECT_EQ(nexts, 2);

    // Without an active tab the posts carry no object and the query is still kept.
    state->setActiveTabId(std::nullopt);
    type("x");
    EXPECT_FALSE(posts.back().first.has_value());
    EXPECT_EQ(state->findInPageQuery(), "x");

    bar->close();
    EXPECT_FALSE(state->isFindInPageVisible());
    EXPECT_EQ(state->findInPageQuery(), "");
    w1.disconnect();
    w2.disconnect();
}

// Typed at a user's pace into a long page, the bar showed the count of an earlier text ("1/400"
// for "Paragraph 250"): the engine answers one search after the other, long after the keys, and
// its answers name no text. A Return right after the typing stepped through the earlier text.
TEST_F(WebPageCommandsTest, TypingFastShowsOnlyTheCurrentTextsCountAndMatchAndReturnStepsThroughIt)
{
    constexpr int paragraphs = 400;
    Uuid id = openTab(server.url("/paragraphs"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    FindInPageView* bar = openFindBar();

    // Every count the bar shows is checked against the field's text at that moment.
    auto matchesOf = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        int count = 0;
        for (int i = 1; i <= paragraphs; ++i) {
            const std::string paragraph = "paragraph " + std::to_string(i);
            for (auto at = paragraph.find(text); at != std::string::npos; at = paragraph.find(text, at + 1))
                ++count;
        }
        return count;
    };
    auto* counter = findWidget<Gtk::Label>(*bar, [](Gtk::Label& label) { return label.has_css_class("kovi-find-counter"); });
    ASSERT_NE(counter, nullptr);
    std::vector<std::string> wrong;
    auto shownCounts = counter->property_label().signal_changed().connect([&] {
        if (bar->totalMatches() > 0 && bar->totalMatches() != matchesOf(bar->searchText()))
            wrong.push_back(bar->counterText() + " for \"" + bar->searchText() + "\"");
    });
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 250"}));
    ASSERT_TRUE(runUntilGtk([&] { return bar->totalMatches() == 1; }, 30)) << bar->counterText();
    EXPECT_EQ(bar->counterText(), "1/1");
    EXPECT_EQ(selected(id), "Paragraph 250 in Paragraph 250");

    // A text with several matches, and Return as soon as it is typed.
    ASSERT_TRUE(xdoKey("ctrl+a BackSpace"));
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 25"}));
    ASSERT_TRUE(xdoKey("Return"));
    ASSERT_TRUE(runUntilGtk([&] { return bar->totalMatches() == 11; }, 30)) << bar->counterText();
    EXPECT_EQ(bar->counterText(), "2/11");
    EXPECT_EQ(selected(id), "Paragraph 25 in Paragraph 250");
    shownCounts.disconnect();
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
}

// Seen on screen: "Paragraph 1" typed on a long page and a link followed at once, the next page
// showed "1/111", the long page's count, beside text it holds twice. Answers of the long page
// arrive before and after the next page commits; none of them may be shown for it.
TEST_F(WebPageCommandsTest, APageFollowedRightAfterTypingShowsItsOwnCountAndMatch)
{
    Uuid id = openTab(server.url("/paragraphs"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    FindInPageView* bar = openFindBar();
    WebKitWebView* view = viewOf(id);
    ASSERT_NE(view, nullptr);
    struct Load {
        bool committed = false;
        bool finished = false;
    } load;
    auto onLoad = +[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* seen = static_cast<Load*>(data);
        seen->committed |= event == WEBKIT_LOAD_COMMITTED;
        seen->finished |= event == WEBKIT_LOAD_FINISHED;
    };
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoad), &load);
    // The page's last answer selects its match, and the page's selection takes the desktop's
    // primary selection from the field, undoing a Ctrl+A made before it: the next typing waits
    // for the page's count given once it has loaded.
    bool countedLoaded = false;
    auto counted = web->matchesCounted.connect([&](const Uuid&, const std::string&, int) {
        countedLoaded |= load.finished;
    });
    // Every count shown once the short page is committed, until the way back.
    bool following = false;
    std::vector<std::string> wrong;
    auto* counter = findWidget<Gtk::Label>(*bar, [](Gtk::Label& label) { return label.has_css_class("kovi-find-counter"); });
    ASSERT_NE(counter, nullptr);
    auto shownCounts = counter->property_label().signal_changed().connect([&] {
        if (following && load.committed && bar->totalMatches() > 0 && bar->totalMatches() != 2)
            wrong.push_back(bar->counterText());
    });

    for (int pause : {0, 60, 120, 200}) {
        SCOPED_TRACE("link followed " + std::to_string(pause) + " ms after the last key");
        ASSERT_TRUE(xdoKey("ctrl+a BackSpace"));
        ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 1"}));
        settle(pause);
        load = {};
        following = true;
        // The link is followed by the page's own click, without waiting for the script's result.
        webkit_web_view_evaluate_javascript(view, "document.getElementById('few').click()", -1, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
        ASSERT_TRUE(runUntilGtk([&] { return load.committed && tab(id)->title == "Few"; }));
        ASSERT_TRUE(waitLoaded(id));
        EXPECT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/2"; })) << bar->counterText();
        EXPECT_EQ(selected(id), "Paragraph 1 in Paragraph 1");
        settle(200); // a late answer of the long page would show now
        EXPECT_EQ(bar->counterText(), "1/2");

        following = false;
        load = {};
        countedLoaded = false;
        notifications->post(notifications::webViewGoBack, id);
        ASSERT_TRUE(runUntilGtk([&] { return load.committed && tab(id)->title == "Paragraphs"; }));
        ASSERT_TRUE(waitLoaded(id));
        ASSERT_TRUE(runUntilGtk([&] { return countedLoaded; })) << bar->counterText();
        EXPECT_EQ(bar->counterText(), "1/111");
    }
    shownCounts.disconnect();
    counted.disconnect();
    g_signal_handlers_disconnect_by_data(view, &load);
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
}

// A page still arriving when it commits is searched as it stands then: its count (of the first
// paragraph alone, or of none) stood once the rest had come.
TEST_F(WebPageCommandsTest, APageThatArrivesSlowlyIsCountedWholeOnceLoaded)
{
    LoopbackServer::Reply slow{200, page("Slow", "<p>Paragraph 1</p>") + std::string(2048, ' '), "text/html", {}};
    slow.trickle = {"<p>Paragraph 10</p>", "<p>Paragraph 11</p>", "<p>Paragraph 12</p>"};
    slow.trickleMs = 400;
    server.on("/slow", slow);
    Uuid id = openTab(server.url("/paragraphs"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    FindInPageView* bar = openFindBar();
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 1"}));
    ASSERT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/111"; })) << bar->counterText();

    notifications->post(notifications::webViewNavigate, id, {{"url", *Url::parse(server.url("/slow"))}});
    ASSERT_TRUE(runUntilGtk([&] { return tab(id)->title == "Slow"; }));
    ASSERT_TRUE(waitLoaded(id));
    EXPECT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/4"; })) << bar->counterText();
    EXPECT_EQ(selected(id), "Paragraph 1 in Paragraph 1");
}

// A page arriving slowly showed the count of what had come when the text was typed ("1/1" of
// four) until it had loaded, and for good when one of its resources never finished: Return
// stepped through that one match.
TEST_F(WebPageCommandsTest, APageStillArrivingIsCountedAsItArrivesAndReturnMovesThroughIt)
{
    LoopbackServer::Reply stream{200, page("Stream", "<img src='/never.png'><p>Paragraph 1</p>") + std::string(2048, ' '),
                                 "text/html", {}};
    stream.trickle = {"<p>Paragraph 10</p>", "<p>Paragraph 11</p>", "<p>Paragraph 12</p>"};
    stream.trickleMs = 700;
    server.on("/stream", stream);
    server.on("/never.png", [](const LoopbackServer::Request&) {
        LoopbackServer::Reply reply;
        reply.neverAnswer = true;
        return reply;
    });
    Uuid id = openTab(server.url("/stream"));
    show(id);
    ASSERT_TRUE(runUntilGtk([&] { return tab(id)->title == "Stream"; }));
    FindInPageView* bar = openFindBar();
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 1"}));
    ASSERT_TRUE(runUntilGtk([&] { return bar->totalMatches() > 0; })) << bar->counterText();
    EXPECT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/4"; }, 20)) << bar->counterText();
    EXPECT_TRUE(tab(id)->isLoading) << "the picture never comes";
    ASSERT_TRUE(xdoKey("Return"));
    EXPECT_TRUE(runUntilGtk([&] { return selected(id) == "Paragraph 1 in Paragraph 10"; })) << selected(id);
    EXPECT_EQ(bar->counterText(), "2/4");
    // Counted again while the page still loads, the match the user went to stays.
    settle(2500);
    EXPECT_EQ(bar->counterText(), "2/4");
    EXPECT_EQ(selected(id), "Paragraph 1 in Paragraph 10");
}

// Closing the bar left every match marked on the page, through tab switches and a bar opened
// again with nothing in it.
TEST_F(WebPageCommandsTest, ClosingTheBarTakesTheMarksOffEveryPageItSearched)
{
    Uuid few = openTab(server.url("/few"));
    show(few);
    ASSERT_TRUE(waitLoaded(few));
    ASSERT_TRUE(waitForFrames(*shown));
    ASSERT_EQ(markedPixels(few), 0);
    FindInPageView* bar = openFindBar();
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph"}));
    ASSERT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/3"; })) << bar->counterText();
    EXPECT_TRUE(runUntilGtk([&] { return markedPixels(few) > 0; }));

    // Searched on the next tab too (the bar over it is another), then closed there with Escape.
    Uuid paragraphs = openTab(server.url("/paragraphs"));
    show(paragraphs);
    ASSERT_TRUE(waitLoaded(paragraphs));
    bar = openFindBar();
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph"}));
    ASSERT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/400"; })) << bar->counterText();
    EXPECT_TRUE(runUntilGtk([&] { return markedPixels(paragraphs) > 0; }));
    ASSERT_TRUE(xdoKey("Escape"));
    ASSERT_TRUE(runUntilGtk([&] { return !state->isFindInPageVisible(); }));
    EXPECT_TRUE(runUntilGtk([&] { return markedPixels(paragraphs) == 0; })) << markedPixels(paragraphs);
    EXPECT_EQ(evaluate(paragraphs, "String(window.getSelection())"), "");

    show(few);
    ASSERT_TRUE(waitForFrames(*shown));
    EXPECT_TRUE(runUntilGtk([&] { return markedPixels(few) == 0; })) << markedPixels(few);
    EXPECT_EQ(evaluate(few, "String(window.getSelection())"), "");
}

// The tab's web process ends while a search is on its way: the page is gone, and the reloaded
// page is counted and searched again as typed text is.
TEST_F(WebPageCommandsTest, FindCountsTheReloadedPageAfterItsWebProcessEndedWithASearchOnItsWay)
{
    Uuid id = openTab(server.url("/paragraphs"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    FindInPageView* bar = openFindBar();
    bool killed = false;
    auto killer = notifications->observe(notifications::findInPage, [&](const Notification& note) {
        if (killed || note.value<std::string>("query") != "Paragraph 2")
            return;
        killed = true;
        // Once the search has been asked, before the engine can answer it.
        Glib::signal_idle().connect_once([view = viewOf(id)] { webkit_web_view_terminate_web_process(view); },
                                         Glib::PRIORITY_HIGH);
    });
    auto crashed = [&] {
        auto& errors = state->navigationErrors();
        auto error = errors.find(id);
        return error != errors.end() && error->second == NavigationPolicy::crashMessage;
    };
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 25"}));
    ASSERT_TRUE(runUntilGtk(crashed, 20));
    killer.disconnect();

    notifications->post(notifications::webViewReload, id);
    ASSERT_TRUE(runUntilGtk([&] { return !crashed(); }, 20));
    ASSERT_TRUE(waitLoaded(id));
    EXPECT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/11"; }, 20)) << bar->counterText();
    EXPECT_EQ(selected(id), "Paragraph 25 in Paragraph 25");

    ASSERT_TRUE(xdoKey("ctrl+a BackSpace"));
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 3"}));
    ASSERT_TRUE(xdoKey("Return"));
    EXPECT_TRUE(runUntilGtk([&] { return bar->counterText() == "2/111"; }, 20)) << bar->counterText();
    EXPECT_EQ(selected(id), "Paragraph 3 in Paragraph 30");
}

// The bar belongs to the active tab: another tab made active shows its own count, not the one
// of the tab the bar searched before.
TEST_F(WebPageCommandsTest, AnotherActiveTabShowsItsOwnCountOfTheBarsText)
{
    Uuid few = openTab(server.url("/few"));
    show(few);
    ASSERT_TRUE(waitLoaded(few));
    Uuid paragraphs = openTab(server.url("/paragraphs"));
    show(paragraphs);
    ASSERT_TRUE(waitLoaded(paragraphs));
    FindInPageView* bar = openFindBar();
    ASSERT_TRUE(xdo({"type", "--delay", "30", "Paragraph 1"}));
    ASSERT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/111"; }, 20)) << bar->counterText();

    state->setActiveTabId(few);
    EXPECT_NE(bar->counterText(), "1/111");
    EXPECT_TRUE(runUntilGtk([&] { return bar->counterText() == "1/2"; }, 20)) << bar->counterText();
    EXPECT_EQ(selected(few), "Paragraph 1 in Paragraph 1");
    // Back on the first tab the count starts again at its first match, where the engine's is.
    state->setActiveTabId(paragraphs);
    ASSERT_TRUE(xdoKey("Return"));
    EXPECT_TRUE(runUntilGtk([&] { return bar->counterText() == "2/111"; }, 20)) << bar->counterText();
    EXPECT_EQ(selected(paragraphs), "Paragraph 1 in Paragraph 10");
}

// Regression: past its limit of 1,000 the engine reports the largest unsigned number instead of
// a count; the counter turned that into "0/0" and switched stepping off.
TEST_F(WebPageCommandsTest, MoreMatchesThanTheEngineCountsShowTheLimitWithAPlus)
{
    std::string words;
    for (int i = 0; i < 1500; ++i)
        words += "word ";
    server.on("/many", html(page("Many", "<p>" + words + "</p>")));
    server.on("/exact", html(page("Exact", "<p>" + words.substr(0, 1000 * 5) + "</p>")));
    Uuid id = openTab(server.url("/many"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    state->setIsFindInPageVisible(true);
    auto* bar = Gtk::make_managed<FindInPageView>(*web);
    shown->add_overlay(*bar);
    bar->field().set_text("word");
    ASSERT_TRUE(runUntil([&] { return bar->totalMatches() > 0; }));
    EXPECT_EQ(bar->counterText(), "1/1000+");
    EXPECT_TRUE(bar->canStep());
    bar->findNext();
    EXPECT_EQ(bar->counterText(), "2/1000+");
    bar->findPrevious();
    bar->findPrevious();
    EXPECT_EQ(bar->counterText(), "1000/1000+");
    screenshotIfAsked("find-over-limit");

    // Exactly the limit is a plain count.
    notifications->post(notifications::webViewNavigate, id, {{"url", *Url::parse(server.url("/exact"))}});
    ASSERT_TRUE(runUntil([&] { return tab(id)->title == "Exact"; }));
    ASSERT_TRUE(waitLoaded(id));
    bar->field().set_text("");
    bar->field().set_text("word");
    ASSERT_TRUE(runUntil([&] { return bar->totalMatches() > 0; }));
    EXPECT_EQ(bar->counterText(), "1/1000");
}

} // namespace
} // namespace kovi::test
