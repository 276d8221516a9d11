#include "support/loopback_server.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kovi::test {

namespace {

// Owned by the timeout source and deleted by its destroy notify, whether the timeout fired or the
// destructor removed it.
struct DelayedReply {
    SoupServerMessage* message;
    LoopbackServer::Reply reply;
    std::vector<unsigned>* timers; // the server's list; the timer removes itself once it fired
    unsigned id = 0;
};

// Shared between the trickle timeout and the message's "finished" handler; `next` indexes the
// piece the next tick sends.
struct Trickle {
    GObjectPtr<SoupServerMessage> message;
    std::vector<std::string> pieces;
    std::size_t next = 0;
    std::vector<unsigned>* timers;
    unsigned id = 0;
    gulong finishedHandler = 0;
    bool finished = false; // done, or the client went away
};

// Sets status, headers and content type and appends `body` without completing it, so later appends
// continue the same reply. Only the exact key "Content-Length" counts, since the map compares
// case-sensitively; any other spelling leaves the reply chunked.
void startHeadersAndBody(SoupServerMessage* message, const LoopbackServer::Reply& reply)
{
    soup_server_message_set_status(message, reply.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : reply.headers)
        soup_message_headers_replace(headers, name.c_str(), value.c_str());
    soup_message_headers_set_content_type(headers, reply.contentType.c_str(), nullptr);
    if (!reply.headers.count("Content-Length"))
        soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, reply.body.data(),
                             reply.body.size());
}

// set_response sets the content type and the whole body in one step, so the reply is complete once
// the handler returns.
void applyReply(SoupServerMessage* message, const LoopbackServer::Reply& reply)
{
    soup_server_message_set_status(message, reply.status, nullptr);
    for (const auto& [name, value] : reply.headers)
        soup_message_headers_replace(soup_server_message_get_response_headers(message), name.c_str(), value.c_str());
    soup_server_message_set_response(message, reply.contentType.c_str(), SOUP_MEMORY_COPY, reply.body.data(),
                                     reply.body.size());
}

} // namespace

LoopbackServer::LoopbackServer()
    : LoopbackServer(nullptr)
{
}

LoopbackServer::LoopbackServer(GTlsCertificate* certificate)
    : m_server(GObjectPtr<SoupServer>::adopt(certificate ? soup_server_new("tls-certificate", certificate, nullptr)
                                                          : soup_server_new(nullptr, nullptr)))
{
    soup_server_add_handler(m_server.get(), nullptr, reinterpret_cast<SoupServerCallback>(&LoopbackServer::handle),
                            this, nullptr);
    GError* error = nullptr;
    auto flags = static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY
                                                      | (certificate ? SOUP_SERVER_LISTEN_HTTPS : 0));
    if (!soup_server_listen_local(m_server.get(), 0, flags, &error)) {
        std::string message = error ? error->message : "listen failed";
        g_clear_error(&error);
        throw std::runtime_error(message);
    }
    // The chosen port is known only after listening, so it is read back from the first URI the
    // server reports.
    GSList* uris = soup_server_get_uris(m_server.get());
    int port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    m_baseUrl = std::string(certificate ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
}

// Removing the timers first runs their destroy notifies, freeing each DelayedReply and Trickle
// before any message is finished here.
LoopbackServer::~LoopbackServer()
{
    for (unsigned timer : m_timers)
        g_source_remove(timer);
    finishOpenReplies();
    for (SoupServerMessage* message : m_paused) {
        soup_server_message_set_status(message, 503, nullptr);
        soup_server_message_unpause(message);
    }
    soup_server_disconnect(m_server.get());
}

// Appends the held rest, completes the body and unpauses so the connection writes the end of the
// reply; afterwards no reply is held.
void LoopbackServer::finishOpenReplies()
{
    for (OpenReply& reply : m_open) {
        SoupMessageBody* body = soup_server_message_get_response_body(reply.message.get());
        if (!reply.rest.empty())
            soup_message_body_append(body, SOUP_MEMORY_COPY, reply.rest.data(), reply.rest.size());
        soup_message_body_complete(body);
        soup_server_message_unpause(reply.message.get());
    }
    m_open.clear();
}

void LoopbackServer::dropOpenReplies()
{
    // Taking the connection away from the server and closing it ends the reply mid-body, as a
    // server that goes away would.
    for (OpenReply& reply : m_open) {
        // Once stolen, the connection belongs to this stream, and closing it cuts the reply before
        // its announced or chunked end.
        if (auto stream = GObjectPtr<GIOStream>::adopt(soup_server_message_steal_connection(reply.message.get())))
            g_io_stream_close(stream.get(), nullptr, nullptr);
    }
    m_open.clear();
}

void LoopbackServer::on(const std::string& path, Reply reply)
{
    // The reply is copied into the handler, so every request to the path gets the same reply; a
    // later on() for the path replaces it.
    m_handlers[path] = [reply](const Request&) { return reply; };
}

void LoopbackServer::on(const std::string& path, Handler handler)
{
    m_handlers[path] = std::move(handler);
}

void LoopbackServer::handle(SoupServer*, SoupServerMessage* message, const char* path, void*, void* self)
{
    static_cast<LoopbackServer*>(self)->serve(message, path);
}

void LoopbackServer::serve(SoupServerMessage* message, const char* path)
{
    // The request is recorded before any handler runs, so requests to unknown paths also show up
    // in requests().
    Request request;
    request.method = soup_server_message_get_method(message);
    request.path = path;
    if (const char* query = g_uri_get_query(soup_server_message_get_uri(message)))
        request.query = query;
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    if (GBytes* bytes = soup_message_body_flatten(body)) {
        gsize size = 0;
        const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // An empty body may give a null pointer; "" with size 0 then yields an empty string.
        request.body.assign(data ? data : "", size);
        g_bytes_unref(bytes);
    }
    soup_message_headers_foreach(
        soup_server_message_get_request_headers(message),
        [](const char* name, const char* value, gpointer headers) {
            // Header names are lowercased, so tests look them up as e.g. "content-type" whatever
            // the client sent; a repeated header keeps its last value.
            std::string key(name);
            for (auto& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            (*static_cast<std::map<std::string, std::string>*>(headers))[key] = value;
        },
        &request.headers);
    m_requests.push_back(request);

    auto it = m_handlers.find(request.path);
    if (it == m_handlers.end()) {
        applyReply(message, Reply{404, "Not Found"});
        return;
    }
    Reply reply = it->second(request);
    if (reply.written) {
        // The callback gets a heap copy of `written`, which the closure's destroy notify deletes
        // when the handler goes.
        g_signal_connect_data(
            message, "wrote-body",
            G_CALLBACK(+[](SoupServerMessage*, gpointer written) { (*static_cast<std::function<void()>*>(written))(); }),
            new std::function<void()>(reply.written),
            [](gpointer written, GClosure*) { delete static_cast<std::function<void()>*>(written); }, GConnectFlags(0));
    }
    if (reply.holdBodyOpen) {
        startHeadersAndBody(message, reply);
        // The added reference keeps the message alive while it waits for finishOpenReplies() or
        // dropOpenReplies().
        m_open.push_back(OpenReply{GObjectPtr<SoupServerMessage>::ref(message), reply.restOfBody});
        return;
    }
    if (!reply.trickle.empty()) {
        startTrickle(message, reply);
        return;
    }
    if (reply.neverAnswer) {
        // It stays paused until the destructor answers it with 503.
        soup_server_message_pause(message);
        m_paused.push_back(message);
        return;
    }
    if (reply.delayMs == 0) {
        applyReply(message, reply);
        return;
    }
    // Pausing stops libsoup from sending an empty response when serve returns; with delayMs 250
    // the timer fills in the reply and unpauses about 250 ms later.
    soup_server_message_pause(message);
    auto* delayed = new DelayedReply{message, reply, &m_timers};
    delayed->id = g_timeout_add_full(
        G_PRIORITY_DEFAULT, reply.delayMs,
        [](gpointer data) -> gboolean {
            auto* d = static_cast<DelayedReply*>(data);
            std::erase(*d->timers, d->id);
            applyReply(d->message, d->reply);
            soup_server_message_unpause(d->message);
            return G_SOURCE_REMOVE;
        },
        delayed, [](gpointer data) { delete static_cast<DelayedReply*>(data); });
    m_timers.push_back(delayed->id);
}

void LoopbackServer::startTrickle(SoupServerMessage* message, const Reply& reply)
{
    // For pieces {"a","b"} with trickleMs 100: headers and body go at once, "a" at about 100 ms,
    // then "b" and the end of the body at about 200 ms.
    startHeadersAndBody(message, reply);
    auto* trickle = new Trickle{GObjectPtr<SoupServerMessage>::ref(message), reply.trickle, 0, &m_timers};
    trickle->id = g_timeout_add_full(
        G_PRIORITY_DEFAULT, reply.trickleMs,
        [](gpointer data) -> gboolean {
            auto* t = static_cast<Trickle*>(data);
            // The client is gone or the message is done, so the body is no longer touched.
            if (t->finished) {
                std::erase(*t->timers, t->id);
                return G_SOURCE_REMOVE;
            }
            SoupMessageBody* body = soup_server_message_get_response_body(t->message.get());
            const std::string& piece = t->pieces[t->next++];
            soup_message_body_append(body, SOUP_MEMORY_COPY, piece.data(), piece.size());
            const bool last = t->next == t->pieces.size();
            if (last) {
                soup_message_body_complete(body);
                std::erase(*t->timers, t->id);
            }
            // Unpausing lets the connection write the piece just appended.
            soup_server_message_unpause(t->message.get());
            return last ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        },
        trickle,
        [](gpointer data) {
            auto* t = static_cast<Trickle*>(data);
            g_signal_handler_disconnect(t->message.get(), t->finishedHandler);
            delete t;
        });
    // Connecting after the timeout is added is fine, because the timeout cannot fire before
    // control returns to the main loop.
    trickle->finishedHandler = g_signal_connect_swapped(message, "finished", G_CALLBACK(+[](Trickle* t) {
        t->finished = true;
    }), trickle);
    m_timers.push_back(trickle->id);
}

} // namespace kovi::test
