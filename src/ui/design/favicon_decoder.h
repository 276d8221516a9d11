#pragma once

#include "core/support/json_coding.h"

#include <gdkmm/texture.h>
#include <glibmm/refptr.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kovi {

// The one place where page icons are turned into pictures. Icon bytes come from the web and from
// stored files, so an image is never trusted with its size: the size is read from the image's
// header before any pixel is decoded, and an image wider or taller than maxSide is refused,
// except a vector image, which is drawn at the size asked for. A small file can declare a huge
// picture (a single-colour PNG of 30000×30000 is about 100 KB); decoding it whole would take
// seconds and gigabytes.
class FaviconDecoder {
public:
    static constexpr int maxSide = 1024;

    // A stored icon as a picture of at most RecordLimits::faviconSide pixels a side, or nullptr
    // for bytes that are no image, an image too large, or a vector image: how long drawing one
    // takes has no bound, so only FaviconWorker draws them, away from the window. Main thread.
    static Glib::RefPtr<Gdk::Texture> decode(const std::uint8_t* data, std::size_t size);

    // Icon bytes from the web as they are stored: a PNG of at most RecordLimits::faviconSide
    // pixels a side, a vector image drawn to fit; nullopt when they are no usable image. Safe on
    // any thread; with a vector image its time has no bound.
    static std::optional<Bytes> storedForm(const std::uint8_t* data, std::size_t size);
};

} // namespace kovi
