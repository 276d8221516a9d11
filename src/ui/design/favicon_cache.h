#pragma once

#include "core/support/json_coding.h"

#include <gdkmm/texture.h>
#include <glibmm/refptr.h>

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace kovi {

// Stored icons as pictures, by the bytes' hash, so the rows of a long list decode each icon once.
// Bytes that are no image, or an image the window may not decode, give nullptr (the rows then
// show their stand-in) and are remembered too; see FaviconDecoder. Main thread only.
class FaviconCache {
public:
    static constexpr std::size_t maxEntries = 512;
    Glib::RefPtr<Gdk::Texture> texture(const std::optional<Bytes>& bytes);

    // What icons are known by: the bytes' hash, mixed with their size so that two icons share a
    // key only if hash and size match.
    static std::size_t keyOf(const Bytes& bytes);

private:
    std::unordered_map<std::size_t, Glib::RefPtr<Gdk::Texture>> m_textures;
};

} // namespace kovi
