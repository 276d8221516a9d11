#include "core/web/favicon_candidates.h"

#include "core/web/navigation_policy.h"

#include <algorithm>

namespace kovi {

std::vector<Url> FaviconCandidates::build(const std::vector<std::string>& declared, const Url& pageUrl)
{
    std::vector<Url> out;
    const std::size_t count = std::min(declared.size(), maxDeclared);
    for (std::size_t at = 0; at < count; ++at) {
        const std::string& text = declared[at];
        if (text.empty() || text.size() > maxAddressBytes)
            continue;
        auto resolved = pageUrl.resolve(text);
        if (!resolved || !mayFetch(*resolved))
            continue;
        out.push_back(*resolved);
    }
    if (auto host = pageUrl.host(); host && !host->empty()) {
        std::string authority = host->find(':') != std::string::npos ? "[" + *host + "]" : *host;
        if (auto fallback = Url::parse("https://" + authority + "/favicon.ico"))
            out.push_back(*fallback);
    }
    return out;
}

bool FaviconCandidates::mayFetch(const Url& url)
{
    return url.isHttpOrHttps() && url.host() && !url.host()->empty() && !NavigationPolicy::isBlockedPort(url);
}

bool FaviconCandidates::acceptsResponse(unsigned status, std::size_t bodyBytes)
{
    return status >= 200 && status <= 399 && bodyBytes >= 1 && bodyBytes <= maxBodyBytes;
}

} // namespace kovi
