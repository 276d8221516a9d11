/*
 * Applies the size limits for stored tabs and visits. An icon passes only when it is absent or
 * within maxFaviconBytes. An address over maxUrlBytes is cut step by step until it fits and still
 * parses.
 */
#include "core/model/record_limits.h"

#include <string_view>

namespace kovi {

bool RecordLimits::acceptsFavicon(const std::optional<Bytes>& bytes)
{
    return !bytes || bytes->size() <= maxFaviconBytes;
}

Url RecordLimits::storedUrl(const Url& url)
{
    const std::string_view text = url.string();
    if (text.size() <= maxUrlBytes)
        return url;
    // The parts are views into the text: each cut ends before the part's '#' or '?'.
    auto before = [&](std::string_view part) { return text.substr(0, part.data() - text.data() - 1); };
    std::string_view kept = text;
    if (auto fragment = url.fragment())
        kept = before(*fragment);
    if (auto query = url.query(); kept.size() > maxUrlBytes && query)
        kept = before(*query);
    if (kept.size() > maxUrlBytes && url.hasAuthority())
        kept = text.substr(0, url.path().data() - text.data());
    if (kept.size() <= maxUrlBytes) {
        std::string shorter(kept);
        // A cut at the path's start leaves only scheme and authority; the added '/' gives it an
        // empty path before it is parsed again.
        if (url.hasAuthority() && url.path().data() - text.data() == static_cast<std::ptrdiff_t>(kept.size()))
            shorter += '/';
        if (auto parsed = Url::parse(shorter))
            return *parsed;
    }
    // Reached when even the scheme and authority exceed the limit, when there is no authority to
    // fall back to, or when the cut text fails to parse.
    return *Url::parse("about:blank");
}

} // namespace kovi
