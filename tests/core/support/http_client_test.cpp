/*
 * Tests HttpClient sending requests through an HttpSession against a local LoopbackServer: status,
 * headers and body of answers, request bodies and headers, typed failures, redirects,
 * cancellation, and names under .invalid that are never looked up. The fetch helper sends one
 * request and spins the main loop until its callback has run or the wait runs out, giving an empty
 * optional on timeout. One test puts in a GResolver subclass that records each name asked of it in
 * a file-level set and fails every lookup, then restores the previous default resolver when it
 * goes out of scope.
 */
#include "core/support/http_client.h"

#include "core/support/gobject_ptr.h"
#include "core/support/http_session.h"

#include "support/loopback_server.h"
#include "support/main_loop.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace kovi {
namespace {

using test::LoopbackServer;

// The process's name resolver while a test runs: it notes each name asked of it and finds none.
struct RecordingResolver {
    // GObject requires the parent instance as the first member of the instance struct.
    GResolver parent;
};
struct RecordingResolverClass {
    // Likewise the parent class struct comes first in the class struct.
    GResolverClass parent;
};
// Defines recording_resolver_get_type as a GResolver subclass, using the class and instance init
// functions below.
G_DEFINE_TYPE(RecordingResolver, recording_resolver, G_TYPE_RESOLVER)

std::set<std::string> namesLookedUp;

// Records the name, then fails with G_RESOLVER_ERROR_NOT_FOUND, so no lookup ever finds an
// address.
GList* lookUp(GResolver*, const char* name, GResolverNameLookupFlags, GCancellable*, GError** error)
{
    namesLookedUp.emplace(name);
    g_set_error(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "No such name here");
    return nullptr;
}

// Runs the same failing lookup and hands its error to the task, which passes it to done through
// the main loop; the local reference is dropped right after.
void lookUpAsync(GResolver* resolver, const char* name, GResolverNameLookupFlags flags, GCancellable* cancellable,
                 GAsyncReadyCallback done, gpointer data)
{
    GTask* task = g_task_new(resolver, cancellable, done, data);
    GError* error = nullptr;
    lookUp(resolver, name, flags, cancellable, &error);
    g_task_return_error(task, error);
    g_object_unref(task);
}

// Hands back the error stored in the task and no address list.
GList* lookUpFinish(GResolver*, GAsyncResult* result, GError** error)
{
    return static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), error));
}

// Replaces only the by-name-with-flags lookups; all other resolver methods stay those of
// GResolver.
void recording_resolver_class_init(RecordingResolverClass* klass)
{
    GResolverClass* resolver = G_RESOLVER_CLASS(klass);
    resolver->lookup_by_name_with_flags = lookUp;
    resolver->lookup_by_name_with_flags_async = lookUpAsync;
    resolver->lookup_by_name_with_flags_finish = lookUpFinish;
}

void recording_resolver_init(RecordingResolver*) {}

// Puts a recording resolver in place of the process's own for its lifetime.
class ResolverInUse {
public:
    ResolverInUse()
    {
        // Cleared so each test sees only the names asked during its own run.
        namesLookedUp.clear();
        auto mine = GObjectPtr<GResolver>::adopt(G_RESOLVER(g_object_new(recording_resolver_get_type(), nullptr)));
        // g_resolver_set_default keeps its own reference, so mine may release its one at the end
        // of the constructor.
        g_resolver_set_default(mine.get());
    }
    ~ResolverInUse() { g_resolver_set_default(m_previous.get()); }
    ResolverInUse(const ResolverInUse&) = delete;
    ResolverInUse& operator=(const ResolverInUse&) = delete;

private:
    // Member initializers run before the constructor body, so this captures the process resolver
    // before it is replaced; g_resolver_get_default returns a new reference, hence adopt.
    GObjectPtr<GResolver> m_previous = GObjectPtr<GResolver>::adopt(g_resolver_get_default());
};

// wait is in seconds; if the callback has not run by then the result is an empty optional.
std::optional<Result<HttpResponse>> fetch(HttpClient& client, HttpRequest request, double wait = 10)
{
    std::optional<Result<HttpResponse>> outcome;
    client.send(std::move(request), [&](Result<HttpResponse> r) { outcome.emplace(std::move(r)); });
    test::runUntil([&] { return outcome.has_value(); }, wait);
    return outcome;
}

TEST(HttpClientTest, ReturnsStatusHeadersAndBody)
{
    LoopbackServer server;
    // The reply gives status, body, content type and extra headers in that order.
    server.on("/feed", LoopbackServer::Reply{200, "{\"a\":1}", "application/json", {{"X-Test", "yes"}}});
    HttpSession session;
    HttpClient client(session);
    auto result = fetch(client, {.url = server.url("/feed")});
    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ((*result)->status, 200u);
    EXPECT_EQ((*result)->body, "{\"a\":1}");
    // Header names are looked up in lower case: the server's "X-Test" is found as "x-test".
    EXPECT_EQ((*result)->headers.at("x-test"), "yes");
    auto missing = fetch(client, {.url = server.url("/missing")});
    ASSERT_TRUE(missing && missing->ok());
    // A 404 is an ok result carrying its status, not an error.
    EXPECT_EQ((*missing)->status, 404u);
}

TEST(HttpClientTest, SendsBodyAndHeaders)
{
    LoopbackServer server;
    server.on("/echo", [](const LoopbackServer::Request& r) {
        // The echo joins method, body and the authorization header, so one string shows all three
        // arrived.
        return LoopbackServer::Reply{200, r.method + " " + r.body + " " + r.headers.at("authorization")};
    });
    HttpSession session;
    HttpClient client(session);
    auto result = fetch(client, {.url = server.url("/echo"), .method = "POST",
                                 .headers = {{"Authorization", "Bearer k"}}, .body = "{}", .contentType = "application/json"});
    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ((*result)->body, "POST {} Bearer k");
}

TEST(HttpClientTest, FailuresAreTyped)
{
    LoopbackServer server;
    server.on("/big", LoopbackServer::Reply{200, std::string(200000, 'x')});
    server.on("/stall", LoopbackServer::Reply{.neverAnswer = true});
    HttpSession session;
    HttpClient client(session);
    // A 200000-byte body against a limit of 1000 fails as TooLarge.
    auto big = fetch(client, {.url = server.url("/big"), .maxBodyBytes = 1000});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->error().code, ErrorCode::TooLarge);
    // The server never answers, so the 0.3 second limit ends the request as Timeout.
    auto stall = fetch(client, {.url = server.url("/stall"), .timeoutSeconds = 0.3});
    ASSERT_TRUE(stall);
    EXPECT_EQ(stall->error().code, ErrorCode::Timeout);
    auto invalid = fetch(client, {.url = "not a url"});
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->error().code, ErrorCode::InvalidInput);
    // A port nothing listens on.
    std::string closed;
    {
        LoopbackServer gone;
        closed = gone.url("/x");
    }
    auto refused = fetch(client, {.url = closed});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error().code, ErrorCode::Network);
}

// A name under .invalid never resolves: the update feed's placeholder asked the network's name
// server at every start. It fails at once, as an unreachable server does.
TEST(HttpClientTest, NamesThatNeverResolveAreNotAskedOfTheNetwork)
{
    ResolverInUse resolver;
    HttpSession session;
    g_object_set(session.soup(), "proxy-resolver", nullptr, nullptr); // names go to the resolver itself
    HttpClient client(session);
    // An ordinary name reaches the recording resolver, which fails it, giving a Network error and
    // one recorded name.
    auto ordinary = fetch(client, {.url = "http://feed.example/latest.json"});
    ASSERT_TRUE(ordinary);
    EXPECT_EQ(ordinary->error().code, ErrorCode::Network);
    EXPECT_EQ(namesLookedUp, std::set<std::string>{"feed.example"});

    // The forms cover a subdomain, mixed case with a trailing dot and a port, and the bare name;
    // each must fail within the 2 second wait.
    for (const char* url : {"https://updates.kovi.invalid/latest.json", "http://FEED.Invalid.:8080/", "http://invalid/"}) {
        auto reserved = fetch(client, {.url = url}, 2);
        ASSERT_TRUE(reserved) << url;
        EXPECT_EQ(reserved->error().code, ErrorCode::Network) << url;
    }
    // The set is unchanged, so none of the .invalid names reached the resolver.
    EXPECT_EQ(namesLookedUp, std::set<std::string>{"feed.example"});
}

TEST(HttpClientTest, RedirectsAreFollowedUnlessTurnedOff)
{
    LoopbackServer target;
    target.on("/there", LoopbackServer::Reply{200, "arrived"});
    LoopbackServer server;
    // A 302 whose Location points at the second server.
    server.on("/moved", LoopbackServer::Reply{302, "", "text/plain", {{"Location", target.url("/there")}}});
    HttpSession session;
    HttpClient client(session);
    auto followed = fetch(client, {.url = server.url("/moved")});
    ASSERT_TRUE(followed && followed->ok());
    EXPECT_EQ((*followed)->body, "arrived");
    // finalUrl reports where the redirect led, not the address asked for.
    EXPECT_EQ((*followed)->finalUrl, target.url("/there"));

    auto kept = fetch(client, {.url = server.url("/moved"), .followRedirects = false});
    ASSERT_TRUE(kept && kept->ok());
    EXPECT_EQ((*kept)->status, 302u);
    EXPECT_EQ((*kept)->headers.at("location"), target.url("/there"));
    // target saw one request only, from the first fetch; the second stopped at the 302.
    EXPECT_EQ(target.requests().size(), 1u);
}

TEST(HttpClientTest, CancelledOrOrphanedRequestsNeverCallBack)
{
    LoopbackServer server;
    // Each answer comes after 200 ms, leaving time to cancel or destroy the client first.
    server.on("/slow", LoopbackServer::Reply{.body = "late", .delayMs = 200});
    bool called = false;
    // On one session, a client going away cancels its own requests only.
    HttpSession session;
    HttpClient other(session);
    std::optional<Result<HttpResponse>> otherAnswer;
    other.send({.url = server.url("/slow")}, [&](Result<HttpResponse> r) { otherAnswer.emplace(std::move(r)); });
    {
        auto client = std::make_unique<HttpClient>(session);
        auto id = client->send({.url = server.url("/slow")}, [&](Result<HttpResponse>) { called = true; });
        // Cancelling by the id send returned stops this request's callback.
        client->cancel(id);
        client->send({.url = server.url("/slow")}, [&](Result<HttpResponse>) { called = true; });
    } // destroyed with a request in flight
    // The other client on the same session is still answered while the destroyed client's requests
    // are not.
    ASSERT_TRUE(test::runUntil([&] { return otherAnswer.has_value(); }, 10));
    ASSERT_TRUE(otherAnswer->ok());
    EXPECT_EQ((*otherAnswer)->body, "late");
    // Runs the loop for 0.4 s, past the 200 ms delay, so any late callback would have run before
    // the check.
    test::runUntil([] { return false; }, 0.4);
    EXPECT_FALSE(called);
}

} // namespace
} // namespace kovi
