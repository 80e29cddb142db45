/*
 * Turns a picture with four bytes per pixel into PNG bytes through a temporary cairo surface.
 * Encode checks the geometry, repacks each pixel into cairo's layout, and has cairo stream the
 * file through Append into the caller's vector, which ends up empty on any failure.
 */
#include "platform/cairo/CairoPngEncoder.h"

#include <cairo.h>

#include <cstring>

namespace platform {

namespace {

// cairo's own limit for image surfaces.
constexpr std::int32_t kMaxSide = 32767;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool CairoPngEncoder::Encode(const RgbxPicture& picture, std::vector<std::uint8_t>& png)
{
    png.clear();
    // Rows may carry padding but not overlap: a width of 10 needs rowBytes of at least 40.
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide ||
        picture.height > kMaxSide || picture.rowBytes < static_cast<std::size_t>(picture.width) * 4) {
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface rather than null, and it is still released
        // with destroy.
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // cairo picks its own stride, so source and target rows are stepped separately.
    const int stride = cairo_image_surface_get_stride(surface);
    // RGB24 keeps each pixel as a native 32-bit word 0x00RRGGBB.
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* source = picture.pixels + static_cast<std::size_t>(y) * picture.rowBytes;
        unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = source + static_cast<std::size_t>(x) * 4;
            // Bytes 12 34 56 (hex) become 0x00123456; the fourth source byte is ignored.
            const std::uint32_t word = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
            std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &word, sizeof word);
        }
    }
    // Tells cairo the pixels changed behind its back, as direct writes require.
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, &Append, &png);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        // Append may already have delivered part of the file.
        png.clear();
        return false;
    }
    return true;
}

}  // namespace platform
