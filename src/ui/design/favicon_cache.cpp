/*
 * Turns icon bytes into textures, remembering each result, nullptr too, under a key of hash and
 * size; absent or empty bytes give nullptr without any lookup.
 */
#include "ui/design/favicon_cache.h"

#include "ui/design/favicon_decoder.h"

#include <functional>
#include <string_view>

namespace kovi {

std::size_t FaviconCache::keyOf(const Bytes& bytes)
{
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
           ^ (bytes.size() * 0x9e3779b97f4a7c15ULL);
}

Glib::RefPtr<Gdk::Texture> FaviconCache::texture(const std::optional<Bytes>& bytes)
{
    if (!bytes || bytes->empty())
        return {};
    const std::size_t key = keyOf(*bytes);
    if (auto it = m_textures.find(key); it != m_textures.end())
        return it->second;
    // At maxEntries the whole map is dropped rather than one entry, so later icons decode again
    // from scratch.
    if (m_textures.size() >= maxEntries)
        m_textures.clear();
    Glib::RefPtr<Gdk::Texture> result = FaviconDecoder::decode(bytes->data(), bytes->size());
    m_textures.emplace(key, result);
    return result;
}

} // namespace kovi
