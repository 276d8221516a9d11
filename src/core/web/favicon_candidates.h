#pragma once

#include "core/support/url.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kovi {

// Where a page's icon may be found, tried in order, and what counts as a usable answer.
class FaviconCandidates {
public:
    static constexpr double timeoutSeconds = 8;
    static constexpr std::size_t maxBodyBytes = 1'999'999;
    // A page declares a few icons, at addresses far shorter than this; the page writes the list,
    // so what it declares beyond these bounds is never read.
    static constexpr std::size_t maxDeclared = 32;
    static constexpr std::size_t maxAddressBytes = 8 * 1024;

    // The page's declared icon addresses resolved against the page address (in document order,
    // the first maxDeclared, those longer than maxAddressBytes or that may not be fetched
    // skipped), then "/favicon.ico" of the page's own origin (scheme, host and port) when that
    // may be fetched.
    static std::vector<Url> build(const std::vector<std::string>& declared, const Url& pageUrl);
    // Whether an icon may be asked for at this address, first or after a redirect: only what a
    // page's own image could ask for, an http or https address with a host and a port the engine
    // does not refuse to pages.
    static bool mayFetch(const Url& url);
    // How many redirects an icon request follows.
    static constexpr int maxRedirects = 5;

    // An HTTP status of 200 to 399 and a body of 1 to 1,999,999 bytes; the image check is the
    // caller's.
    static bool acceptsResponse(unsigned status, std::size_t bodyBytes);
};

} // namespace kovi
