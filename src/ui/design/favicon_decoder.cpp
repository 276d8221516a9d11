#include "ui/design/favicon_decoder.h"

#include "core/model/record_limits.h"
#include "core/support/gobject_ptr.h"

#include <gdk/gdk.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

namespace kovi {

namespace {

// Small enough that an image's header arrives in the first write or two.
constexpr std::size_t chunkBytes = 4096;
constexpr int side = RecordLimits::faviconSide;

struct SizeCheck {
    bool allowsVector = false;
    bool refused = false;
};

// Runs once the image's header is read and before its pixels are: a vector image is drawn to
// fit the stored size; a larger picture is scaled down to it; a picture over the limit (or a
// vector image where none may be drawn) gets the size 0×0, which makes the image loaders stop
// before they allocate the picture.
void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) noexcept
{
    auto* check = static_cast<SizeCheck*>(data);
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    const bool vector = format && gdk_pixbuf_format_is_scalable(format);
    const int limit = FaviconDecoder::maxSide;
    const bool usable = width > 0 && height > 0 && (vector ? check->allowsVector : width <= limit && height <= limit);
    if (!usable) {
        check->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    if (!vector && width <= side && height <= side)
        return;
    const double scale = static_cast<double>(side) / std::max(width, height);
    gdk_pixbuf_loader_set_size(loader, std::clamp(static_cast<int>(width * scale), 1, side),
                               std::clamp(static_cast<int>(height * scale), 1, side));
}

GObjectPtr<GdkPixbuf> load(const std::uint8_t* data, std::size_t size, bool allowsVector)
{
    if (!data || size == 0)
        return {};
    auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    SizeCheck check{.allowsVector = allowsVector};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(&sizePrepared), &check);
    bool ok = true;
    // Fed in pieces so that nothing more reaches the loader once the header was refused.
    for (std::size_t offset = 0; offset < size && ok && !check.refused; offset += chunkBytes)
        ok = gdk_pixbuf_loader_write(loader.get(), data + offset, std::min(chunkBytes, size - offset), nullptr);
    ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok && !check.refused;
    g_signal_handlers_disconnect_by_data(loader.get(), &check);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    // A loader that went on regardless of the size it was given must not get through either.
    if (!pixbuf || gdk_pixbuf_get_width(pixbuf) > side || gdk_pixbuf_get_height(pixbuf) > side)
        return {};
    return GObjectPtr<GdkPixbuf>::ref(pixbuf);
}

} // namespace

Glib::RefPtr<Gdk::Texture> FaviconDecoder::decode(const std::uint8_t* data, std::size_t size)
{
    auto pixbuf = load(data, size, false);
    if (!pixbuf)
        return {};
    return Glib::wrap(gdk_texture_new_for_pixbuf(pixbuf.get()));
}

std::optional<Bytes> FaviconDecoder::storedForm(const std::uint8_t* data, std::size_t size)
{
    auto pixbuf = load(data, size, true);
    if (!pixbuf)
        return std::nullopt;
    gchar* buffer = nullptr;
    gsize length = 0;
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &length, "png", nullptr, nullptr))
        return std::nullopt;
    Bytes png(reinterpret_cast<const std::uint8_t*>(buffer), reinterpret_cast<const std::uint8_t*>(buffer) + length);
    g_free(buffer);
    return png;
}

} // namespace kovi
