/*
 * Builds PNG files in memory for tests. largeBlankPng writes the format by hand, compressing one
 * row of zero bytes at a time so a huge picture never exists in memory. It frames its header and
 * data with the chunk helpers, which add the length and checksum each chunk needs. The other
 * makers fill a GdkPixbuf and let gdk-pixbuf encode it, and peakResidentBytes reads the process's
 * memory high-water mark.
 */
#include "support/large_images.h"

#include "core/support/gobject_ptr.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <random>
#include <vector>

namespace kovi::test {

namespace {

// The checksum each PNG chunk carries; the table is built on the first call only, after which each
// byte costs one lookup and a shift.
std::uint32_t crc32(const std::string& bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (unsigned char byte : bytes)
        c = table[(c ^ byte) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void putBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// The length counts the data only, while the checksum covers the four type bytes and the data.
void putChunk(std::string& out, const char* type, const std::string& data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    putBigEndian(out, crc32(typed));
}

std::string encodedPng(GdkPixbuf* pixbuf)
{
    gchar* buffer = nullptr;
    gsize size = 0;
    // An empty string when encoding fails.
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr))
        return {};
    std::string png(buffer, size);
    g_free(buffer);
    return png;
}

} // namespace

std::string largeBlankPng(int width, int height)
{
    std::string header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    // The IHDR data is 13 bytes: width and height of 4 bytes each, then these five.
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, greyscale, deflate, no filter, no interlace

    // Every row is its filter byte (none) and width bits of black, compressed row by row.
    const std::vector<char> row(1 + (static_cast<std::size_t>(width) + 7) / 8, 0);
    // Each row is 1 filter byte plus width bits rounded up to bytes: a width of 30000 gives 1 +
    // 3750 = 3751 zero bytes.
    auto compressor = GObjectPtr<GZlibCompressor>::adopt(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, 9));
    std::string compressed;
    std::vector<char> buffer(1 << 16);
    // One pass more than there are rows. The last pass gives no input and INPUT_AT_END and loops
    // until the compressor reports FINISHED, so output it still holds is flushed even when that
    // exceeds the 64 KiB buffer.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        std::size_t offset = 0;
        for (;;) {
            gsize read = 0, written = 0;
            GConverterResult result = g_converter_convert(
                G_CONVERTER(compressor.get()), last ? nullptr : row.data() + offset, last ? 0 : row.size() - offset,
                buffer.data(), buffer.size(), last ? G_CONVERTER_INPUT_AT_END : G_CONVERTER_NO_FLAGS, &read, &written,
                nullptr);
            compressed.append(buffer.data(), written);
            offset += read;
            if (result == G_CONVERTER_ERROR || result == G_CONVERTER_FINISHED)
                break;
            // A row is done once all its bytes were read; output the compressor keeps back comes
            // out with a later row or with the final flush.
            if (!last && offset >= row.size())
                break;
        }
    }

    // The signature, then the header, data and end chunks in the order PNG requires.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", compressed);
    putChunk(png, "IEND", "");
    return png;
}

std::string pngBytes(int width, int height, unsigned rgba)
{
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height));
    gdk_pixbuf_fill(pixbuf.get(), rgba);
    return encodedPng(pixbuf.get());
}

std::string noisePng(int width, int height)
{
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    // A fixed seed, so every run makes the same bytes.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        // Only width × 3 bytes per row are set; the rest of the stride is row padding.
        for (int x = 0; x < width * 3; ++x)
            pixels[y * stride + x] = static_cast<guchar>(random());
    }
    return encodedPng(pixbuf.get());
}

std::size_t peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is in kB: "VmHWM:  2048 kB" gives 2048 × 1024 = 2097152 bytes, as stoull skips
        // the spaces and stops at the unit. Without that line the result is 0.
        if (line.rfind("VmHWM:", 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024;
    }
    return 0;
}

} // namespace kovi::test
