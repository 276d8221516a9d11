#pragma once

#include "core/support/json_coding.h"
#include "core/support/url.h"

#include <cstddef>
#include <optional>

namespace kovi {

// How much of what a page serves goes into a stored tab or visit. The state files are written
// whole at every change and read back whole at start, so no page may make a record large: its
// icon is kept at the size it is drawn, its address without what makes it long. A thousand
// visits and a few thousand tabs then stay far below the size the files are read back at.
class RecordLimits {
public:
    // Icons are stored as a PNG of at most faviconSide pixels a side, a few kilobytes; an icon
    // past this many bytes did not come from the capture and is not stored.
    static constexpr std::size_t maxFaviconBytes = 16 * 1024;
    // Twice the largest size an icon is drawn at (a pinned tab's 22 px), for screens at 2×.
    static constexpr int faviconSide = 44;
    // Far beyond any address a person types or shares; a page can make its own much longer.
    static constexpr std::size_t maxUrlBytes = 64 * 1024;

    // No icon, or one small enough to store.
    static bool acceptsFavicon(const std::optional<Bytes>& bytes);
    // The address as stored: itself when short enough; else without its fragment, then without
    // its query; else its scheme and authority alone; else "about:blank".
    static Url storedUrl(const Url& url);
};

} // namespace kovi
