/*
 * Sends HTTP requests through a shared libsoup session and reports each outcome once, from the
 * main loop, to its callback. send() creates a heap Pending that drives one request: onSent
 * collects the status, headers and final address, then readNext and onRead append the body in 64
 * KiB reads until the stream ends, the size cap is passed or an error arrives. An overall deadline
 * and an idle timer cancel the GCancellable and set timedOut, so the cancellation that follows is
 * reported as a timeout. complete() tells the attached client to drop the request and deletes it;
 * cancel() and cancelAll() detach it and drop its callback instead.
 */
#include "core/support/http_client.h"

#include "core/support/http_session.h"

#include <libsoup/soup.h>

#include <cctype>

namespace kovi {

namespace {

constexpr gsize chunkSize = 64 * 1024;

std::string lowercaseAscii(const char* s)
{
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A host under "invalid" is never given an address anywhere (RFC 6761): asking the network's name
// server for it only tells the network about it.
bool neverResolves(SoupMessage* message)
{
    const char* host = g_uri_get_host(soup_message_get_uri(message));
    if (!host)
        return false;
    // Example: "Example.INVALID." becomes "example.invalid" and matches, while
    // "invalid.example.com" does not.
    std::string name = lowercaseAscii(host);
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name == "invalid" || name.ends_with(".invalid");
}

} // namespace

// One request in flight. It owns its references and frees itself when libsoup is done with it;
// the client only keeps a pointer to cancel it, and is detached (client = nullptr) when it dies.
struct HttpClient::Pending {
    // Set to nullptr by abandon(); complete() only reports to a client that is still attached.
    HttpClient* client = nullptr;
    RequestId id = 0;
    Callback callback;
    GObjectPtr<SoupSession> session;
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GCancellable> cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    GObjectPtr<GInputStream> stream;
    std::size_t maxBodyBytes = 0;
    // GLib source ids, 0 when no timer is pending; each timer callback zeroes its own id, so the
    // destructor never removes a source that has already ended.
    guint deadline = 0;
    guint idleCheck = 0;
    gint64 idleMicroseconds = 0;
    gint64 lastArrival = 0; // monotonic time
    bool timedOut = false;
    HttpResponse response;

    // Removing the timers here keeps them from firing on a freed object.
    ~Pending()
    {
        if (deadline)
            g_source_remove(deadline);
        if (idleCheck)
            g_source_remove(idleCheck);
    }

    // The callback is dropped at once so no result reaches the caller; the object itself lives
    // until libsoup's callback runs and completes it.
    void abandon()
    {
        client = nullptr;
        callback = nullptr;
        g_cancellable_cancel(cancellable.get());
    }

    void complete(Result<HttpResponse> result)
    {
        if (client)
            client->finished(id);
        // The callback is moved out and the object deleted before it runs, so a callback that
        // sends or cancels requests finds this one already gone.
        Callback done = std::move(callback);
        delete this;
        if (done)
            done(std::move(result));
    }

    void fail(GError* error)
    {
        // A timeout works by cancelling, so its error arrives as a cancellation; timedOut makes it
        // report as a timeout instead.
        if (timedOut) {
            g_clear_error(&error);
            complete(Error{ErrorCode::Timeout, "The request timed out."});
            return;
        }
        // Also when the caller has gone: with no callback the outcome goes nowhere anyway.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) || !callback) {
            g_clear_error(&error);
            complete(Error{ErrorCode::Cancelled, "Cancelled."});
            return;
        }
        // The session's own limit on a silent connection.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
            g_clear_error(&error);
            complete(Error{ErrorCode::Timeout, "The request timed out."});
            return;
        }
        Error e{ErrorCode::Network, error ? error->message : "The request failed."};
        g_clear_error(&error);
        complete(std::move(e));
    }

    static gboolean onInvalidAddress(gpointer data)
    {
        static_cast<Pending*>(data)->complete(Error{ErrorCode::InvalidInput, "The address is not valid."});
        return G_SOURCE_REMOVE;
    }

    static gboolean onUnknownHost(gpointer data)
    {
        static_cast<Pending*>(data)->complete(Error{ErrorCode::Network, "The server's name does not exist."});
        return G_SOURCE_REMOVE;
    }

    static gboolean onDeadline(gpointer data)
    {
        auto* self = static_cast<Pending*>(data);
        self->deadline = 0;
        self->timedOut = true;
        g_cancellable_cancel(self->cancellable.get());
        return G_SOURCE_REMOVE;
    }

    void startIdleCheck(gint64 delayMicroseconds)
    {
        // Rounds up to whole milliseconds, so 1500 µs waits 2 ms and the check never runs before
        // the wait has passed.
        idleCheck = g_timeout_add(static_cast<guint>((delayMicroseconds + 999) / 1000), onIdleCheck, this);
    }

    // Arrivals only note the time; the one timer looks again when the wait since the last
    // arrival could have run out, so a fast body costs no timer per piece.
    static gboolean onIdleCheck(gpointer data)
    {
        auto* self = static_cast<Pending*>(data);
        self->idleCheck = 0;
        const gint64 waited = g_get_monotonic_time() - self->lastArrival;
        // Example: a 10 s limit with the last piece 4 s ago sets the next check 6 s away.
        if (waited < self->idleMicroseconds) {
            self->startIdleCheck(self->idleMicroseconds - waited);
            return G_SOURCE_REMOVE;
        }
        self->timedOut = true;
        g_cancellable_cancel(self->cancellable.get());
        return G_SOURCE_REMOVE;
    }

    static void onSent(GObject* source, GAsyncResult* result, gpointer data) noexcept
    {
        auto* self = static_cast<Pending*>(data);
        GError* error = nullptr;
        // A null stream means the send failed, and error carries the reason.
        self->stream = GObjectPtr<GInputStream>::adopt(soup_session_send_finish(SOUP_SESSION(source), result, &error));
        if (!self->stream) {
            self->fail(error);
            return;
        }
        // The headers count as an arrival, so the idle wait restarts once the response begins.
        self->lastArrival = g_get_monotonic_time();
        self->response.status = soup_message_get_status(self->message.get());
        soup_message_headers_foreach(
            soup_message_get_response_headers(self->message.get()),
            [](const char* name, const char* value, gpointer headers) {
                // Names are lowercased for lookup; emplace keeps the first value of a repeated
                // header.
                static_cast<std::map<std::string, std::string>*>(headers)->emplace(lowercaseAscii(name), value);
            },
            &self->response.headers);
        if (GUri* uri = soup_message_get_uri(self->message.get())) {
            gchar* text = g_uri_to_string(uri);
            self->response.finalUrl = text;
            g_free(text);
        }
        self->readNext();
    }

    // Whether the body ended before the length its headers announced. The session takes the end
    // of a connection the server said it would close as the end of the body, whatever the length
    // said; a body it decoded (compressed) has another length.
    bool endedShort() const
    {
        SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
        // HEAD requests and 204 or 304 responses carry no body, whatever their length header says.
        const bool bodiless = g_strcmp0(soup_message_get_method(message.get()), SOUP_METHOD_HEAD) == 0
            || response.status == SOUP_STATUS_NO_CONTENT || response.status == SOUP_STATUS_NOT_MODIFIED;
        if (bodiless || soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH)
            return false;
        const char* coding = soup_message_headers_get_one(headers, "Content-Encoding");
        if (coding && g_ascii_strcasecmp(coding, "identity") != 0)
            return false;
        // Example: Content-Length 1000 with 600 bytes read at the end of the stream gives true.
        return static_cast<goffset>(response.body.size()) < soup_message_headers_get_content_length(headers);
    }

    void readNext()
    {
        g_input_stream_read_bytes_async(stream.get(), chunkSize, G_PRIORITY_DEFAULT, cancellable.get(), onRead, this);
    }

    static void onRead(GObject* source, GAsyncResult* result, gpointer data) noexcept
    {
        auto* self = static_cast<Pending*>(data);
        GError* error = nullptr;
        GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (!bytes) {
            self->fail(error);
            return;
        }
        gsize size = 0;
        const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        // A read of zero bytes is the end of the stream.
        if (size == 0) {
            g_bytes_unref(bytes);
            if (self->endedShort())
                self->complete(Error{ErrorCode::Network, "The connection closed before the whole response arrived."});
            else
                self->complete(std::move(self->response));
            return;
        }
        // Checked before appending, so the body never exceeds maxBodyBytes; a body of exactly that
        // size is accepted.
        if (self->response.body.size() + size > self->maxBodyBytes) {
            g_bytes_unref(bytes);
            g_cancellable_cancel(self->cancellable.get());
            self->complete(Error{ErrorCode::TooLarge, "The response is too large."});
            return;
        }
        self->response.body.append(chunk, size);
        g_bytes_unref(bytes);
        self->lastArrival = g_get_monotonic_time();
        // An abandoned request whose cancellation has not yet stopped the stream ends here rather
        // than reading on.
        if (!self->callback && !self->client) {
            self->complete(Error{ErrorCode::Cancelled, "Cancelled."});
            return;
        }
        self->readNext();
    }
};

HttpClient::HttpClient(HttpSession& session)
    : m_session(GObjectPtr<SoupSession>::ref(session.soup()))
{
}

HttpClient::~HttpClient()
{
    cancelAll();
}

HttpClient::RequestId HttpClient::send(HttpRequest request, Callback callback)
{
    RequestId id = m_nextId++;
    SoupMessage* message = soup_message_new(request.method.c_str(), request.url.c_str());
    auto* pending = new Pending;
    pending->client = this;
    pending->id = id;
    pending->callback = std::move(callback);
    pending->session = GObjectPtr<SoupSession>::ref(m_session.get());
    pending->message = GObjectPtr<SoupMessage>::adopt(message);
    pending->maxBodyBytes = request.maxBodyBytes;
    // Registered before the early returns, so cancel() also works for requests that are reported
    // from an idle callback.
    m_pending[id] = pending;
    if (!message) {
        // Reported from the main loop like every other outcome, never from inside send().
        g_idle_add(Pending::onInvalidAddress, pending);
        return id;
    }
    // Such a host is refused without a name lookup and reported as a name that does not exist.
    if (neverResolves(message)) {
        g_idle_add(Pending::onUnknownHost, pending);
        return id;
    }
    for (const auto& [name, value] : request.headers)
        soup_message_headers_append(soup_message_get_request_headers(message), name.c_str(), value.c_str());
    if (!request.body.empty()) {
        GBytes* body = g_bytes_new(request.body.data(), request.body.size());
        soup_message_set_request_body_from_bytes(
            message, request.contentType.empty() ? "application/octet-stream" : request.contentType.c_str(), body);
        g_bytes_unref(body);
    }

    if (!request.followRedirects)
        soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);

    // The deadline counts from send() and covers the whole exchange; arrivals do not extend it.
    if (request.timeoutSeconds > 0)
        pending->deadline = g_timeout_add(static_cast<guint>(request.timeoutSeconds * 1000), Pending::onDeadline, pending);
    if (request.idleTimeoutSeconds > 0) {
        pending->idleMicroseconds = static_cast<gint64>(request.idleTimeoutSeconds * G_USEC_PER_SEC);
        pending->lastArrival = g_get_monotonic_time();
        // Example: a 30 s idle limit sets the first check 30 000 ms away; onIdleCheck then
        // reschedules from the last arrival.
        pending->startIdleCheck(pending->idleMicroseconds);
    }
    // The Pending object is the callback's data and stays alive until complete() runs from one of
    // its callbacks.
    soup_session_send_async(m_session.get(), message, G_PRIORITY_DEFAULT, pending->cancellable.get(), Pending::onSent, pending);
    return id;
}

void HttpClient::cancel(RequestId id)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Pending* pending = it->second;
    m_pending.erase(it);
    pending->abandon();
}

void HttpClient::cancelAll()
{
    // The map is emptied first, and abandon() detaches each request, so none calls back into this
    // client after it is destroyed.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& [id, p] : pending)
        p->abandon();
}

void HttpClient::finished(RequestId id)
{
    // Called by complete() just before the request deletes itself.
    m_pending.erase(id);
}

} // namespace kovi
