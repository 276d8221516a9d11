// The tab content container: the error overlay for failed loads and crashed pages, "Try
// Again", and the zoom badge.
#include "web_test_fixture.h"

#include "core/layouts/navigation_bar_model.h"
#include "core/support/notification_names.h"
#include "core/web/navigation_policy.h"
#include "support/test_certificate.h"
#include "ui/web/web_view_coordinator.h"

#include <webkit/webkit.h>

#include <cmath>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace kovi::test {
namespace {

// A loopback port with nothing listening on it.
int closedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    int port = ntohs(address.sin_port);
    close(fd);
    return port;
}

class WebViewContainerTest : public WebFixture {
protected:
    WebViewContainerTest()
    {
        server.on("/ok", html(page("Fine", "<p>hello</p>")));
        server.on("/two", html(page("Two")));
        server.on("/missing", LoopbackServer::Reply{404, page("Gone", "<h1>Not here</h1>"), "text/html"});
        server.on("/slow", [](const LoopbackServer::Request&) {
            LoopbackServer::Reply reply = html(page("Slow"));
            reply.neverAnswer = true;
            return reply;
        });
    }

    std::optional<std::string> errorOf(const Uuid& id)
    {
        auto it = state->navigationErrors().find(id);
        if (it == state->navigationErrors().end())
            return std::nullopt;
        return it->second;
    }
};

TEST_F(WebViewContainerTest, ARefusedConnectionShowsTheOverlayUntilTryAgainSucceeds)
{
    std::string address = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    Uuid id = openTab(address);
    auto& container = show(id);
    ASSERT_TRUE(runUntil([&] { return errorOf(id).has_value(); }));
    EXPECT_EQ(*errorOf(id), "Could not connect to the server: the connection was refused.");
    EXPECT_TRUE(container.isErrorShown());
    EXPECT_EQ(container.errorMessage(), *errorOf(id));
    EXPECT_FALSE(tab(id)->isLoading);
    EXPECT_EQ(tab(id)->loadingProgress, 0.0);
    drainMainLoop(); // the engine's end-of-load report after the failure changes nothing
    EXPECT_TRUE(container.isErrorShown());

    // Try Again removes the overlay at once; failing again brings it back.
    container.tryAgain();
    EXPECT_FALSE(container.isErrorShown());
    ASSERT_TRUE(runUntil([&] { return errorOf(id).has_value(); }));
    EXPECT_TRUE(container.isErrorShown());

    // An error stored for another tab shows nothing here.
    state->setNavigationError(id, std::nullopt);
    state->setNavigationError(Uuid::random(), "elsewhere");
    EXPECT_FALSE(container.isErrorShown());
}

// Regression: "Try Again" loaded the address the tab had when its container was built, so a tab
// that had moved on (from /ok to /two, then to an unreachable address) went back to /ok.
TEST_F(WebViewContainerTest, TryAgainLoadsTheAddressTheTabHoldsNow)
{
    Uuid id = openTab(server.url("/ok"));
    auto& container = show(id);
    ASSERT_TRUE(waitLoaded(id));
    notifications->post(notifications::webViewNavigate, id, {{"url", *Url::parse(server.url("/two"))}});
    ASSERT_TRUE(runUntil([&] { return tab(id)->title == "Two"; }));
    ASSERT_TRUE(waitLoaded(id));
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closedPort()) + "/away";
    notifications->post(notifications::webViewNavigate, id, {{"url", *Url::parse(unreachable)}});
    ASSERT_TRUE(runUntil([&] { return errorOf(id).has_value(); }));
    EXPECT_EQ(tab(id)->url.string(), unreachable) << "the field shows the address that failed";

    container.tryAgain();
    ASSERT_TRUE(runUntil([&] { return errorOf(id).has_value(); }));
    EXPECT_EQ(tab(id)->url.string(), unreachable);
    EXPECT_EQ(requestsFor("/ok"), 1u);
    EXPECT_EQ(requestsFor("/two"), 1u);

    // Once the tab holds a reachable address again, that is what Try Again loads.
    state->updateTabURL(id, *Url::parse(server.url("/two")));
    container.tryAgain();
    ASSERT_TRUE(runUntil([&] { return requestsFor("/two") == 2; }));
    ASSERT_TRUE(waitLoaded(id));
    EXPECT_FALSE(container.isErrorShown());
}

// Regression: at start-up a restored active tab whose address the engine refuses to contact (a
// port such as 9 that browsers block) showed a blank page and an empty address field and never
// an error: the engine puts a blank page in place of such an address and reports no failure,
// and the blank page's address replaced the tab's.
TEST_F(WebViewContainerTest, RestoredTabsShowTheirAddressAndTheirErrorLikeAnyLoad)
{
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/restored";
    const std::string blocked = "http://127.0.0.1:9/restored";
    Uuid first = openTab(refused);
    Uuid second = openTab(blocked);
    restart();
    ASSERT_EQ(state->activeTabId(), second);

    auto& container = show(second);
    ASSERT_TRUE(runUntil([&] { return errorOf(second).has_value(); }));
    EXPECT_EQ(*errorOf(second), NavigationPolicy::blockedPortDescription());
    runUntil([] { return false; }, 1.0); // the engine's own blank page would come now
    EXPECT_TRUE(container.isErrorShown());
    EXPECT_EQ(tab(second)->url.string(), blocked);
    EXPECT_FALSE(tab(second)->isLoading);

    auto& other = show(first);
    ASSERT_TRUE(runUntil([&] { return errorOf(first).has_value(); }));
    EXPECT_EQ(*errorOf(first), "Could not connect to the server: the connection was refused.");
    EXPECT_TRUE(other.isErrorShown());
    EXPECT_EQ(tab(first)->url.string(), refused);

    // Typed into a tab that shows a page, such an address fails the same way.
    notifications->post(notifications::webViewNavigate, first, {{"url", *Url::parse(server.url("/ok"))}});
    ASSERT_TRUE(runUntil([&] { return tab(first)->title == "Fine"; }));
    ASSERT_TRUE(waitLoaded(first));
    notifications->post(notifications::webViewNavigate, first, {{"url", *Url::parse(blocked)}});
    ASSERT_TRUE(runUntil([&] { return errorOf(first).has_value(); }));
    runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(other.isErrorShown());
    EXPECT_EQ(tab(first)->url.string(), blocked);
}

TEST_F(WebViewContainerTest, AServerErrorPageIsShownAsThePage)
{
    Uuid id = openTab(server.url("/missing"));
    auto& container = show(id);
    ASSERT_TRUE(waitLoaded(id));
    ASSERT_TRUE(runUntil([&] { return tab(id)->title == "Gone"; }));
    EXPECT_FALSE(container.isErrorShown());
}

TEST_F(WebViewContainerTest, AnUntrustedCertificateShowsTheCertificateError)
{
    TestCertificate certificate;
    ASSERT_NE(certificate.certificate(), nullptr);
    LoopbackServer secure(certificate.certificate());
    secure.on("/", html(page("Secret")));
    Uuid id = openTab(secure.url("/"));
    auto& container = show(id);
    // The first secure load starts the network process's TLS support: slow on a busy machine.
    // Now and then the engine ends it as cancelled instead of reporting the certificate (about
    // one load in forty on a busy machine); the page is then loaded again, as a user would.
    auto endedWithoutError = [&] {
        auto t = tab(id);
        return !errorOf(id) && t && !t->isLoading && t->loadingProgress == 1.0;
    };
    for (int attempt = 0; attempt < 3 && !errorOf(id); ++attempt) {
        if (attempt > 0)
            webkit_web_view_load_uri(viewOf(id), secure.url("/").c_str());
        runUntil([&] { return errorOf(id).has_value() || (attempt == 0 && endedWithoutError()); }, 30);
    }
    ASSERT_TRUE(errorOf(id).has_value());
    EXPECT_EQ(*errorOf(id), NavigationPolicy::certificateErrorDescription());
    EXPECT_TRUE(container.isErrorShown());
    EXPECT_NE(tab(id)->title, "Secret");
    EXPECT_TRUE(secure.requests().empty());
}

// The lock followed the address's scheme: it showed over another site's page while a typed https
// address loaded, stayed once that address's certificate was refused, and showed for a page whose
// certificate the engine could not verify.
TEST_F(WebViewContainerTest, TheLockShowsForNoPageTheEngineDidNotVerify)
{
    TestCertificate letThrough, refused;
    ASSERT_NE(letThrough.certificate(), nullptr);
    ASSERT_NE(refused.certificate(), nullptr);
    LoopbackServer unverified(letThrough.certificate());
    unverified.on("/", html(page("Let through")));
    LoopbackServer selfSigned(refused.certificate());
    selfSigned.on("/", html(page("Refused")));
    Uuid id = openTab(server.url("/ok"));
    auto& container = show(id);
    ASSERT_TRUE(waitLoaded(id));
    // Served over https, with a certificate of no known authority that the session lets through.
    webkit_network_session_allow_tls_certificate_for_host(webkit_web_view_get_network_session(viewOf(id)),
                                                          letThrough.certificate(), "127.0.0.1");
    NavigationBarModel bar(*state, *notifications);
    std::vector<std::string> locked; // every address shown with the lock
    auto watch = bar.pageChanged.connect([&] {
        if (bar.isSecure())
            locked.push_back(tab(id)->url.string());
    });
    bar.setUrlText(unverified.url("/"));
    bar.navigate();
    ASSERT_TRUE(runUntil([&] { return tab(id)->title == "Let through"; }, 30));
    ASSERT_TRUE(waitLoaded(id));
    EXPECT_FALSE(bar.isSecure());

    // Typed over it: the certificate is refused and the page stays under the refused address.
    // Now and then the engine ends the first secure load as cancelled (see above): typed again.
    for (int attempt = 0; attempt < 3 && !errorOf(id); ++attempt) {
        bar.setUrlText(selfSigned.url("/"));
        bar.navigate();
        runUntil([&] { return errorOf(id).has_value(); }, 30);
    }
    ASSERT_EQ(errorOf(id), NavigationPolicy::certificateErrorDescription());
    EXPECT_TRUE(container.isErrorShown());
    EXPECT_EQ(tab(id)->url.string(), selfSigned.url("/"));
    EXPECT_FALSE(bar.isSecure());
    EXPECT_TRUE(locked.empty()) << testing::PrintToString(locked);
    watch.disconnect();
}

TEST_F(WebViewContainerTest, StoppingALoadShowsNoError)
{
    Uuid id = openTab(server.url("/slow"));
    auto& container = show(id);
    ASSERT_TRUE(runUntil([&] { return requestsFor("/slow") == 1 && tab(id)->isLoading; }));
    notifications->post(notifications::webViewReload, id); // reload while loading stops
    ASSERT_TRUE(runUntil([&] { return !tab(id)->isLoading; }));
    drainMainLoop();
    EXPECT_FALSE(container.isErrorShown());
    EXPECT_FALSE(errorOf(id).has_value());
}

TEST_F(WebViewContainerTest, ACrashedPageShowsItsMessageAndTryAgainBringsItBack)
{
    Uuid id = openTab(server.url("/ok"));
    auto& container = show(id);
    ASSERT_TRUE(waitLoaded(id));
    webkit_web_view_terminate_web_process(viewOf(id));
    ASSERT_TRUE(runUntil([&] { return errorOf(id).has_value(); }));
    EXPECT_EQ(*errorOf(id), "This page stopped responding. Reload it to continue.");
    EXPECT_TRUE(container.isErrorShown());
    EXPECT_FALSE(tab(id)->isLoading);

    container.tryAgain();
    ASSERT_TRUE(waitLoaded(id));
    EXPECT_FALSE(container.isErrorShown());
    EXPECT_EQ(evaluate(id, "document.querySelector('p').textContent"), "hello");
    EXPECT_EQ(requestsFor("/ok"), 2u);
}

TEST_F(WebViewContainerTest, ZoomStepsAreClampedAndShowTheBadgeOnlyInTheirTab)
{
    Uuid a = openTab(server.url("/ok"));
    auto& container = show(a);
    ASSERT_TRUE(waitLoaded(a));
    EXPECT_FALSE(container.isZoomBadgeShown());
    EXPECT_EQ(container.zoomPercent(), 100);

    std::vector<double> reported;
    auto watch = notifications->observe(notifications::webViewZoomChanged, [&](const Notification& note) {
        if (note.object == a)
            reported.push_back(*note.value<double>("zoom"));
    });
    for (int i = 0; i < 3; ++i)
        notifications->post(notifications::webViewZoomIn, a);
    EXPECT_NEAR(webkit_web_view_get_zoom_level(viewOf(a)), 1.36, 1e-9);
    EXPECT_TRUE(container.isZoomBadgeShown());
    EXPECT_EQ(container.zoomPercent(), 136);

    // Another tab's zoom report leaves this badge alone.
    notifications->post(notifications::webViewZoomChanged, Uuid::random(), {{"zoom", 3.0}});
    EXPECT_EQ(container.zoomPercent(), 136);

    webkit_web_view_set_zoom_level(viewOf(a), 4.95);
    notifications->post(notifications::webViewZoomIn, a);
    EXPECT_DOUBLE_EQ(reported.back(), 5.0);
    webkit_web_view_set_zoom_level(viewOf(a), 0.3);
    notifications->post(notifications::webViewZoomOut, a);
    EXPECT_DOUBLE_EQ(reported.back(), 0.25);
    EXPECT_EQ(container.zoomPercent(), 25);
    notifications->post(notifications::webViewZoomReset, a);
    EXPECT_DOUBLE_EQ(reported.back(), 1.0);
    EXPECT_EQ(container.zoomPercent(), 100);
    watch.disconnect();

    // The badge hides by itself 1.8 s after the last change.
    EXPECT_TRUE(container.isZoomBadgeShown());
    EXPECT_TRUE(runUntil([&] { return !container.isZoomBadgeShown(); }));
}

TEST_F(WebViewContainerTest, NavigateLoadsOnlyRealAddresses)
{
    Uuid id = openTab(server.url("/ok"));
    show(id);
    ASSERT_TRUE(waitLoaded(id));
    notifications->post(notifications::webViewNavigate, id, {{"url", server.url("/missing")}}); // a string
    drainMainLoop();
    EXPECT_EQ(requestsFor("/missing"), 0u);
    notifications->post(notifications::webViewNavigate, id, {{"url", *Url::parse(server.url("/missing"))}});
    ASSERT_TRUE(runUntil([&] { return tab(id)->title == "Gone"; }));
}

} // namespace
} // namespace kovi::test
