/*
 * Turns a page's declared icon addresses and its origin into an ordered list of fetchable icon
 * URLs, filtering every candidate through mayFetch, and judges an icon response by status and size
 * alone.
 */
#include "core/web/favicon_candidates.h"

#include "core/web/navigation_policy.h"

#include <algorithm>
#include <string>

namespace kovi {

std::vector<Url> FaviconCandidates::build(const std::vector<std::string>& declared, const Url& pageUrl)
{
    std::vector<Url> out;
    const std::size_t count = std::min(declared.size(), maxDeclared);
    for (std::size_t at = 0; at < count; ++at) {
        const std::string& text = declared[at];
        // Length is checked before resolving, so an oversized address is never parsed.
        if (text.empty() || text.size() > maxAddressBytes)
            continue;
        auto resolved = pageUrl.resolve(text);
        if (!resolved || !mayFetch(*resolved))
            continue;
        out.push_back(*resolved);
    }
    // The site's own icon: the page's scheme, host and port, not its user name or password;
    // asked once when the page names it too.
    if (pageUrl.host()) {
        const auto port = pageUrl.port();
        auto fallback = Url::parse(pageUrl.schemeLowercased() + "://" + std::string(pageUrl.rawHost())
                                   + (port ? ":" + std::to_string(*port) : "") + "/favicon.ico");
        if (fallback && mayFetch(*fallback) && std::find(out.begin(), out.end(), *fallback) == out.end())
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
    // 3xx counts as usable too, and an empty body never does.
    return status >= 200 && status <= 399 && bodyBytes >= 1 && bodyBytes <= maxBodyBytes;
}

} // namespace kovi
