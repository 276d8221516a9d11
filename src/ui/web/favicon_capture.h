#pragma once

#include "core/support/http_client.h"
#include "core/support/url.h"
#include "ui/web/favicon_worker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kovi {

// Fetches a page's icon candidates one after another and hands over the first one that is a
// usable icon, in its stored form (see FaviconWorker): a candidate that is not is skipped, so
// no tab ever stores it. Bodies are read with a cap and abandoned past it; redirects are followed
// only where a page's own image could go. Destroying the capture cancels it: nothing is handed
// over afterwards. Main thread only.
class FaviconCapture {
public:
    using Bytes = std::vector<std::uint8_t>;

    FaviconCapture(HttpClient& client, std::vector<Url> candidates, std::function<void(Bytes)> accepted);
    ~FaviconCapture();
    FaviconCapture(const FaviconCapture&) = delete;
    FaviconCapture& operator=(const FaviconCapture&) = delete;

    bool isFinished() const { return m_finished; }

private:
    void tryCandidate(std::size_t index);
    void request(std::size_t index, const Url& url, int redirects);
    void answered(std::size_t index, const Url& url, int redirects, Result<HttpResponse> result);

    HttpClient& m_client;
    std::vector<Url> m_candidates;
    std::function<void(Bytes)> m_accepted;
    std::optional<HttpClient::RequestId> m_request;
    std::unique_ptr<FaviconWorker::Request> m_decode;
    bool m_finished = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kovi
