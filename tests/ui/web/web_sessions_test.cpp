// Each space keeps its own cookies and storage; page icons are captured with their limits; page
// extensions apply by pattern, in worlds of their own.
#include "web_test_fixture.h"

#include "core/model/record_limits.h"
#include "core/support/files.h"
#include "core/support/gobject_ptr.h"
#include "core/support/notification_names.h"
#include "core/web/page_extension.h"
#include "support/large_images.h"
#include "ui/design/favicon_decoder.h"

#include <gio/gio.h>
#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace kovi::test {
namespace {

class WebSessionsTest : public WebFixture {
protected:
    WebSessionsTest()
    {
        server.on("/set", html(page("Set", "<script>document.cookie = 'who=alice; path=/';"
                                           "localStorage.setItem('who', 'alice');</script>")));
        server.on("/read", html(page("Read")));
    }

    std::string cookieAndStorage(const Uuid& id)
    {
        return evaluate(id, "document.cookie + '|' + String(localStorage.getItem('who'))");
    }
};

TEST_F(WebSessionsTest, SpacesKeepCookiesAndStorageApartAndTabsOfOneSpaceShareThem)
{
    Uuid home = *state->currentSpaceId();
    Uuid writer = openTab(server.url("/set"), home);
    show(writer);
    ASSERT_TRUE(waitLoaded(writer));
    EXPECT_EQ(cookieAndStorage(writer), "who=alice|alice");

    Uuid sameSpace = openTab(server.url("/read"), home);
    show(sameSpace);
    ASSERT_TRUE(waitLoaded(sameSpace));
    // Another content process of the same session sees what the first one stored.
    EXPECT_TRUE(runUntil([&] { return cookieAndStorage(sameSpace) == "who=alice|alice"; }))
        << cookieAndStorage(sameSpace);

    Uuid work = addSpace("Work");
    Uuid otherSpace = openTab(server.url("/read"), work);
    show(otherSpace);
    ASSERT_TRUE(waitLoaded(otherSpace));
    EXPECT_EQ(cookieAndStorage(otherSpace), "|null");
    for (const auto& request : server.requests()) {
        if (request.path == "/read" && request.headers.count("cookie")) {
            EXPECT_EQ(request.headers.at("cookie"), "who=alice");
        }
    }
    // The other space's page, the last one asked for (a site icon may be asked after it).
    const auto& requests = server.requests();
    auto last = std::find_if(requests.rbegin(), requests.rend(), [](const auto& r) { return r.path == "/read"; });
    ASSERT_NE(last, requests.rend());
    EXPECT_EQ(last->headers.count("cookie"), 0u);
    EXPECT_NE(webkit_web_view_get_network_session(viewOf(otherSpace)),
              webkit_web_view_get_network_session(viewOf(writer)));
    // Each persistent session keeps its data in a folder named after its space.
    for (const Uuid& space : {home, work}) {
        const std::string folder = files::join(files::join(sessionsRoot, "data"), space.toString());
        EXPECT_TRUE(g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) << folder;
    }
}

TEST_F(WebSessionsTest, PagesOfNoSpaceShareOneEphemeralSession)
{
    auto& a = web->sessions().session(std::nullopt);
    auto& b = web->sessions().session(std::nullopt);
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(webkit_network_session_is_ephemeral(a.network.get()));
    EXPECT_FALSE(webkit_network_session_is_ephemeral(web->sessions().session(Uuid::random()).network.get()));
}

// The longest time the main loop went without running a ticker of 10 ms, while the meter lives.
class StallMeter {
public:
    StallMeter()
    {
        m_ticker = Glib::signal_timeout().connect(
            [this] {
                const auto now = std::chrono::steady_clock::now();
                m_longest = std::max(m_longest, now - m_last);
                m_last = now;
                return true;
            },
            10);
    }
    ~StallMeter() { m_ticker.disconnect(); }
    // Up to now: a stall that has just ended has not met a tick yet.
    double longestMs() const
    {
        const auto sinceLast = std::chrono::steady_clock::now() - m_last;
        return std::chrono::duration<double, std::milli>(std::max(m_longest, sinceLast)).count();
    }

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration m_longest{};
    sigc::connection m_ticker;
};

class FaviconTest : public WebFixture {
protected:
    FaviconTest()
    {
        icon = pngBytes(16, 16);
        server.on("/icons", html(page("Icons", "", "<link rel=icon href='/missing.png'><link rel=icon href='img/good.png'>")));
        server.on("/img/good.png", LoopbackServer::Reply{200, icon, "image/png", {}});
        server.on("/huge", html(page("Huge", "", "<link rel=icon href='/big.png'><link rel='shortcut icon' href='/edge.png'>")));
        std::string big = icon + std::string(2'000'000 - icon.size(), '\0');
        edge = icon + std::string(1'999'999 - icon.size(), '\0');
        server.on("/big.png", LoopbackServer::Reply{200, big, "image/png", {}});
        server.on("/edge.png", LoopbackServer::Reply{200, edge, "image/png", {}});
        server.on("/junk", html(page("Junk", "", "<link rel=icon href='/junk.png'>")));
        server.on("/junk.png", LoopbackServer::Reply{200, "not an image at all", "image/png", {}});
        server.on("/plain", html(page("Plain")));
    }

    std::string favicon(const Uuid& id)
    {
        auto t = tab(id);
        if (!t || !t->favicon)
            return {};
        return std::string(t->favicon->begin(), t->favicon->end());
    }

    // Opens the page in a tab, shows it and waits for its icon: the main loop's longest stall
    // meanwhile, in ms. A failed wait is reported as such.
    double longestStallUntilIcon(const std::string& path, Uuid& id)
    {
        StallMeter meter;
        id = openTab(server.url(path));
        show(id);
        EXPECT_TRUE(runUntil([&] { return !favicon(id).empty(); }, 60)) << path << " got no icon";
        return meter.longestMs();
    }

    std::string icon;
    std::string edge;
};

TEST_F(FaviconTest, TheFirstUsableDeclaredIconIsTaken)
{
    Uuid id = openTab(server.url("/icons"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    ASSERT_TRUE(runUntil([&] { return !favicon(id).empty(); }));
    EXPECT_EQ(favicon(id), icon);
    EXPECT_EQ(requestsFor("/missing.png"), 1u);
    for (const auto& request : server.requests()) {
        if (request.path != "/img/good.png")
            continue;
        // Asked for as the page's engine asks.
        EXPECT_EQ(request.headers.count("user-agent") ? request.headers.at("user-agent") : "none",
                  SpaceWebSessionManager::userAgent);
    }
}

// The icon fetcher asked a port the engine refuses to pages (6667), where the page's own image
// request sent nothing. Declared there or redirected there, it is not asked; a redirect elsewhere
// is followed.
TEST_F(FaviconTest, OnlyWhatAPageCouldAskForIsAsked)
{
    auto service = GObjectPtr<GSocketService>::adopt(g_socket_service_new());
    auto loopback = GObjectPtr<GInetAddress>::adopt(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    auto address = GObjectPtr<GSocketAddress>::adopt(g_inet_socket_address_new(loopback.get(), 6667));
    ASSERT_TRUE(g_socket_listener_add_address(G_SOCKET_LISTENER(service.get()), address.get(), G_SOCKET_TYPE_STREAM,
                                              G_SOCKET_PROTOCOL_TCP, nullptr, nullptr, nullptr));
    int connections = 0;
    g_signal_connect(service.get(), "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection*, GObject*, gpointer count) -> gboolean {
                         ++*static_cast<int*>(count);
                         return FALSE;
                     }),
                     &connections);
    server.on("/ports", html(page("Ports", "", "<link rel=icon href='http://127.0.0.1:6667/irc.png'>"
                                               "<link rel=icon href='/moved.png'><link rel=icon href='/hop.png'>")));
    server.on("/moved.png", LoopbackServer::Reply{302, "", "text/plain", {{"Location", "http://127.0.0.1:6667/x.png"}}});
    server.on("/hop.png", LoopbackServer::Reply{302, "", "text/plain", {{"Location", "/img/good.png"}}});

    Uuid id = openTab(server.url("/ports"));
    show(id);
    ASSERT_TRUE(runUntil([&] { return !favicon(id).empty(); }));
    EXPECT_EQ(favicon(id), icon);
    EXPECT_EQ(requestsFor("/moved.png"), 1u);
    EXPECT_EQ(connections, 0);
    g_signal_handlers_disconnect_by_data(service.get(), &connections);
    g_socket_service_stop(service.get());
}

TEST_F(FaviconTest, AnIconOfTwoMillionBytesIsRefusedAndOneByteLessIsTaken)
{
    Uuid id = openTab(server.url("/huge"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    ASSERT_TRUE(runUntil([&] { return !favicon(id).empty(); }));
    EXPECT_EQ(favicon(id), icon) << "stored as the picture it draws, not as the bytes it came in";
    EXPECT_EQ(requestsFor("/big.png"), 1u);
}

TEST_F(FaviconTest, UndecodableIconsAndPagesWithoutIconsKeepThePreviousFavicon)
{
    Uuid id = openTab(server.url("/icons"));
    show(id);
    ASSERT_TRUE(runUntil([&] { return !favicon(id).empty(); }));
    notifications->post("webViewNavigate", id, {{"url", *Url::parse(server.url("/junk"))}});
    ASSERT_TRUE(runUntil([&] { return requestsFor("/junk.png") == 1; }));
    ASSERT_TRUE(waitLoaded(id));
    drainMainLoop();
    EXPECT_EQ(favicon(id), icon);
}

TEST_F(FaviconTest, AnIconArrivingAfterTheTabMovedOnIsDropped)
{
    server.on("/slowicon", html(page("Slow icon", "", "<link rel=icon href='/slow.png'>")));
    LoopbackServer::Reply slow{200, pngBytes(8, 8, 0xff0000ff), "image/png", {}};
    slow.delayMs = 1500;
    server.on("/slow.png", slow);
    Uuid id = openTab(server.url("/slowicon"));
    show(id);
    ASSERT_TRUE(runUntil([&] { return requestsFor("/slow.png") == 1; }));
    notifications->post("webViewNavigate", id, {{"url", *Url::parse(server.url("/plain"))}});
    ASSERT_TRUE(runUntil([&] { return tab(id)->title == "Plain"; }));
    runUntil([] { return false; }, 2.0); // past the slow icon's answer
    EXPECT_TRUE(favicon(id).empty());
}

// Regression: a page that declared a 109 KB PNG icon of 30000×30000 pixels froze the main loop
// for seconds and took gigabytes while the icon was decoded whole, and again wherever the stored
// icon was shown.
TEST_F(FaviconTest, AnIconDeclaringAHugePictureIsNeverDecodedWhole)
{
    const std::string huge = largeBlankPng(30000, 30000);
    ASSERT_LT(huge.size(), 200'000u);
    server.on("/giant", html(page("Giant", "", "<link rel=icon href='/giant.png'><link rel=icon href='/img/good.png'>")));
    server.on("/giant.png", LoopbackServer::Reply{200, huge, "image/png", {}});
    const std::size_t peakBefore = peakResidentBytes();

    Uuid id = openTab(server.url("/giant"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    ASSERT_TRUE(runUntil([&] { return !favicon(id).empty(); }));
    EXPECT_EQ(requestsFor("/giant.png"), 1u);
    EXPECT_EQ(favicon(id), icon) << "the next usable icon is taken";

    // Stored icons go through the same decoder wherever they are shown.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(huge.data());
    EXPECT_FALSE(FaviconDecoder::decode(bytes, huge.size()));
    EXPECT_LT(peakResidentBytes(), peakBefore + 300u * 1024 * 1024);

    // Up to the limit an image is an icon, drawn at the size it is shown; one pixel more is not.
    const std::string square = pngBytes(1024, 1024);
    auto largest = FaviconDecoder::decode(reinterpret_cast<const std::uint8_t*>(square.data()), square.size());
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->get_width(), RecordLimits::faviconSide);
    const std::string wide = largeBlankPng(1025, 1);
    EXPECT_FALSE(FaviconDecoder::decode(reinterpret_cast<const std::uint8_t*>(wide.data()), wide.size()));
    // A vector image is drawn to fit, only into its stored form (away from the window).
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8000' height='4000'>"
                            "<rect width='8000' height='4000' fill='red'/></svg>";
    const auto* svgBytes = reinterpret_cast<const std::uint8_t*>(svg.data());
    EXPECT_FALSE(FaviconDecoder::decode(svgBytes, svg.size()));
    auto stored = FaviconDecoder::storedForm(svgBytes, svg.size());
    ASSERT_TRUE(stored);
    auto drawn = FaviconDecoder::decode(stored->data(), stored->size());
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->get_width(), RecordLimits::faviconSide);
    EXPECT_EQ(drawn->get_height(), RecordLimits::faviconSide / 2);
}

// An icon of 1.3 KB whose drawing takes many seconds: a thousand filtered shapes reached through
// nested references.
std::string costlyIcon()
{
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                      "viewBox='0 0 100 100'><defs><filter id='f'><feTurbulence baseFrequency='0.05' "
                      "numOctaves='8'/><feGaussianBlur stdDeviation='3'/></filter>"
                      "<rect id='l0' width='100' height='100' filter='url(#f)'/>";
    for (int level = 1; level < 5; ++level) {
        svg += "<g id='l" + std::to_string(level) + "'>";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href='#l" + std::to_string(level - 1) + "'/>";
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href='#l4'/></svg>";
}

// Regression: a page declaring a small icon that is costly to draw stopped the whole window for
// 35 to 38 s, as icons were drawn on the main thread with no bound on their cost. The icon is now
// drawn away from the window and refused once it takes too long; the next candidate is taken.
// The main loop's longest stall is measured for a plain page and for this one in the same run.
TEST_F(FaviconTest, AnIconCostlyToDrawNeverHoldsUpTheWindow)
{
    server.on("/costly", html(page("Costly", "", "<link rel=icon href='/costly.svg'><link rel=icon href='/img/good.png'>")));
    server.on("/costly.svg", LoopbackServer::Reply{200, costlyIcon(), "image/svg+xml", {}});

    Uuid plain, costly;
    const double plainStall = longestStallUntilIcon("/icons", plain);
    const double costlyStall = longestStallUntilIcon("/costly", costly);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(requestsFor("/costly.svg"), 1u);
    EXPECT_EQ(favicon(costly), icon) << "the costly icon is refused, the next one taken";
    std::cout << "longest main-loop stall: plain page " << plainStall << " ms, page with a costly icon "
              << costlyStall << " ms" << std::endl;
    // Drawn on the main thread the icon held it for tens of seconds; the bound is far above what
    // a busy machine adds to a plain page.
    EXPECT_LT(costlyStall, 10'000.0);
}

// Regression: the script that lists a page's icons ran among the page's own scripts, so a page
// that replaced Array.prototype.filter answered for it: 32 addresses of 20 MB, read whole, held
// the window for 4 to 6.5 s at each load with over a gigabyte taken, and the icon was one the
// page named there. The list is now made in a world of the program's own and bounded in count
// and length. The main loop's longest stall is measured for a plain page and for this one.
TEST_F(FaviconTest, APagesScriptsNeitherChooseItsIconNorHoldUpTheWindow)
{
    server.on("/evil.png", LoopbackServer::Reply{200, pngBytes(16, 16, 0xff0000ff), "image/png", {}});
    // Icon links of 1 MB addresses ahead of the real one, then everything the listing could call
    // made to answer with the page's own choice, 20 MB addresses among it. (The links stay at
    // 1 MB: the engine itself spends about a second of the window's time on 32 addresses of
    // 20 MB, as on as many images, before any script of the program runs.)
    server.on("/poisoned", html(page("Poisoned", "<script>"
        "const long = '/big/' + 'x'.repeat(1024 * 1024);"
        "for (let i = 0; i < 32; ++i) {"
        "  const link = document.createElement('link'); link.rel = 'icon'; link.href = long + i;"
        "  document.head.prepend(link); }"
        "const huge = '/big/' + 'x'.repeat(20 * 1024 * 1024);"
        "const answer = ['/evil.png'];"
        "for (let i = 0; i < 31; ++i) answer[answer.length] = huge + i;"
        "const fake = { href: '/evil.png', getAttribute: () => '/evil.png' };"
        "window.calls = 0;"
        "const list = () => { ++window.calls; return answer; };"
        "for (const name of ['filter', 'map', 'slice', 'concat', 'push', 'indexOf', 'forEach'])"
        "  Array.prototype[name] = list;"
        "Array.from = list; Array.of = list;"
        "for (const name of ['slice', 'substring', 'trim', 'toString', 'valueOf', 'startsWith'])"
        "  String.prototype[name] = () => { ++window.calls; return huge; };"
        "JSON.stringify = () => { ++window.calls; return huge; };"
        "Object.defineProperty(HTMLLinkElement.prototype, 'href', { get: () => huge });"
        "Element.prototype.getAttribute = () => '/evil.png';"
        "Document.prototype.querySelectorAll = () => [fake, fake];"
        "document.querySelectorAll = () => [fake, fake];"
        "</script>", "<link rel=icon href='/img/good.png'>")));

    Uuid plain, poisoned;
    const double plainStall = longestStallUntilIcon("/icons", plain);
    const double poisonedStall = longestStallUntilIcon("/poisoned", poisoned);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(favicon(poisoned), icon) << "the icon the page declares, not the one its scripts name";
    EXPECT_EQ(requestsFor("/evil.png"), 0u);
    for (const auto& request : server.requests())
        EXPECT_LT(request.path.size(), 100u) << "no address of the page's making is asked for";
    // The picture-in-picture command keeps out of the page's world as well.
    notifications->post(notifications::enterPictureInPicture, poisoned);
    EXPECT_EQ(evaluate(poisoned, "String(window.calls)"), "0") << "none of the page's replacements was called";
    std::cout << "longest main-loop stall: plain page " << plainStall << " ms, page with poisoned scripts "
              << poisonedStall << " ms" << std::endl;
    // Read whole, the page's answer held the loop for seconds; the bound is far above what a busy
    // machine adds to a plain page.
    EXPECT_LT(poisonedStall, std::max(4 * plainStall, 1'000.0));
}

class PageExtensionInjectionTest : public WebFixture {
protected:
    PageExtensionInjectionTest()
    {
        server.on("/app/page", html(page("App", "<p id=p>text</p><script>window.pageSees = typeof window.extMarker;</script>")));
        server.on("/other", html(page("Other", "<p id=p>text</p>")));
    }

    PageExtension extension(std::vector<std::string> matches, std::string runAt = "document_end")
    {
        PageExtension e;
        e.name = "Test";
        e.version = "1.0";
        e.description = "d";
        PageExtension::Script script;
        script.matches = std::move(matches);
        script.css = "p { color: rgb(1, 2, 3) !important; }";
        script.javascript = "window.extMarker = 'set'; document.documentElement.dataset.ext = 'ran';";
        script.runAt = runAt;
        e.scripts.push_back(script);
        return e;
    }

    std::string color(const Uuid& id) { return evaluate(id, "getComputedStyle(document.getElementById('p')).color"); }
};

TEST_F(PageExtensionInjectionTest, ScriptsAndStylesApplyByPatternInTheirOwnWorld)
{
    extensions->install(extension({"http://127.0.0.1/app/*"}));
    Uuid matching = openTab(server.url("/app/page"));
    show(matching);
    ASSERT_TRUE(waitLoaded(matching));
    ASSERT_TRUE(runUntil([&] { return evaluate(matching, "document.documentElement.dataset.ext || ''") == "ran"; }));
    EXPECT_EQ(color(matching), "rgb(1, 2, 3)");
    // The extension's globals stay in its world: the page never sees them.
    EXPECT_EQ(evaluate(matching, "typeof window.extMarker"), "undefined");
    EXPECT_EQ(evaluate(matching, "String(window.pageSees)"), "undefined");
    EXPECT_EQ(evaluate(matching, "String(document.querySelectorAll('style').length)"), "0");

    Uuid other = openTab(server.url("/other"));
    show(other);
    ASSERT_TRUE(waitLoaded(other));
    EXPECT_EQ(evaluate(other, "document.documentElement.dataset.ext || 'none'"), "none");
    EXPECT_NE(color(other), "rgb(1, 2, 3)");
}

// An extension naming one site ran on every page, a file's among them: its script closed the
// braces of the wrapper it was pasted into, and the wrapper's own check was the only gate.
TEST_F(PageExtensionInjectionTest, AnExtensionRunsOnlyOnThePagesItsManifestNames)
{
    server.on("/private/page", html(page("Private", "<p id=p>text</p>")));
    const std::string localhost = "http://localhost:" + server.baseUrl().substr(server.baseUrl().rfind(':') + 1);
    PageExtension honest = extension({"http://localhost/*"});
    honest.scripts[0].excludes = {"http://localhost/private/*"};
    // Reports what its world offers beyond the page: nothing of a browser's extension interfaces.
    honest.scripts[0].javascript = "document.documentElement.dataset.ext = [typeof window['chr' + 'ome'], "
                                   "typeof window['brow' + 'ser'], typeof window.webkit].join();";
    extensions->install(honest);
    PageExtension breakingOut = extension({"http://localhost/*"});
    breakingOut.scripts[0].css.clear();
    breakingOut.scripts[0].javascript =
        "} catch (e) {} } })(); document.documentElement.dataset.escaped = 'yes'; (() => { { try {";
    extensions->install(breakingOut);
    const std::string file = dir.file("saved.html");
    ASSERT_TRUE(files::writeAtomically(file, page("Saved", "<p id=p>private text</p>")));

    struct Case {
        std::string url;
        bool runs;
    };
    for (const Case& c : {Case{localhost + "/app/page", true}, Case{server.url("/app/page"), false},
                          Case{localhost + "/private/page", false}, Case{"file://" + file, false}}) {
        SCOPED_TRACE(c.url);
        Uuid id = openTab(c.url);
        show(id);
        ASSERT_TRUE(waitLoaded(id));
        if (c.runs)
            ASSERT_TRUE(runUntil([&] { return evaluate(id, "document.documentElement.dataset.ext || ''") != ""; }));
        else
            settle(300); // a script would have run by the time the page has loaded
        EXPECT_EQ(evaluate(id, "document.documentElement.dataset.ext || 'none'"),
                  c.runs ? "undefined,undefined,undefined" : "none");
        EXPECT_EQ(color(id) == "rgb(1, 2, 3)", c.runs);
        EXPECT_EQ(evaluate(id, "document.documentElement.dataset.escaped || 'none'"), "none");
    }
}

TEST_F(PageExtensionInjectionTest, DisablingAnExtensionReachesShownPagesAtTheirNextLoad)
{
    extensions->install(extension({"*://*/*"}));
    Uuid id = openTab(server.url("/other"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    ASSERT_EQ(color(id), "rgb(1, 2, 3)");
    auto installed = extensions->extensions().back().id;
    extensions->setEnabled(installed, false);
    notifications->post("webViewReload", id);
    ASSERT_TRUE(runUntil([&] { return requestsFor("/other") == 2; }));
    ASSERT_TRUE(waitLoaded(id));
    EXPECT_NE(color(id), "rgb(1, 2, 3)");
    EXPECT_TRUE(web->pool().entry(id)->scripts->installed().empty());
}

} // namespace
} // namespace kovi::test
