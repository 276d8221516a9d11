/*
 * Fetches a page's icon candidate URLs one at a time, in order. tryCandidate starts a candidate,
 * request sends a single hop with automatic redirects turned off, and answered either follows a
 * checked redirect, moves on to the next candidate, or passes the body to FaviconWorker to turn it
 * into its stored form. m_finished becomes true when a stored form is accepted or when the last
 * candidate fails. The shared m_alive flag lets a late HTTP answer find out that the capture is
 * gone.
 */
#include "ui/web/favicon_capture.h"

#include "core/web/favicon_candidates.h"

#include "ui/web/space_web_session_manager.h"

namespace kovi {

FaviconCapture::FaviconCapture(HttpClient& client, std::vector<Url> candidates, std::function<void(Bytes)> accepted)
    : m_client(client)
    , m_candidates(std::move(candidates))
    , m_accepted(std::move(accepted))
{
    // An empty candidate list finishes the capture at once.
    tryCandidate(0);
}

FaviconCapture::~FaviconCapture()
{
    *m_alive = false;
    if (m_request)
        m_client.cancel(*m_request);
}

void FaviconCapture::tryCandidate(std::size_t index)
{
    m_request.reset();
    if (index >= m_candidates.size()) {
        m_finished = true;
        return;
    }
    request(index, m_candidates[index], 0);
}

void FaviconCapture::request(std::size_t index, const Url& url, int redirects)
{
    HttpRequest request;
    request.url = url.string();
    request.timeoutSeconds = FaviconCandidates::timeoutSeconds;
    request.maxBodyBytes = FaviconCandidates::maxBodyBytes;
    // Each hop is checked before it is asked for, as the engine checks a page's own requests.
    request.followRedirects = false;
    // Asked for as the page's own engine would, so a site serves its icon as it does to pages.
    request.headers.emplace_back("User-Agent", SpaceWebSessionManager::userAgent);
    // The weak pointer expires once the capture is destroyed and its shared flag is released, so a
    // late answer returns without touching the capture.
    std::weak_ptr<bool> alive = m_alive;
    m_request = m_client.send(std::move(request), [this, alive, index, url, redirects](Result<HttpResponse> result) {
        if (alive.expired())
            return;
        m_request.reset();
        answered(index, url, redirects, std::move(result));
    });
}

void FaviconCapture::answered(std::size_t index, const Url& url, int redirects, Result<HttpResponse> result)
{
    // A 3xx answer with a Location header is resolved against the current URL. The redirect count
    // restarts at 0 for each candidate.
    if (result && result->status >= 300 && result->status <= 399) {
        auto location = result->headers.find("location");
        auto target = location != result->headers.end() ? url.resolve(location->second) : std::nullopt;
        if (target && redirects < FaviconCandidates::maxRedirects && FaviconCandidates::mayFetch(*target))
            request(index, *target, redirects + 1);
        else
            tryCandidate(index + 1);
        return;
    }
    if (!result || !FaviconCandidates::acceptsResponse(result->status, result->body.size())) {
        tryCandidate(index + 1);
        return;
    }
    Bytes body(result->body.begin(), result->body.end());
    // m_decode holds the worker request; destroying the capture destroys it, and the worker then
    // drops the answer.
    m_decode = FaviconWorker::shared().storedForm(std::move(body), [this, index](std::optional<Bytes> icon) {
        if (!icon) {
            tryCandidate(index + 1);
            return;
        }
        m_finished = true;
        auto accepted = m_accepted; // the callback may destroy this capture
        accepted(std::move(*icon));
    });
}

} // namespace kovi
