/*
 * Owns a cairo image surface with its context, and moves pixels between cairo's premultiplied
 * 32-bit format and the straight samples of RgbImage. Drawing goes through the one context, which
 * PaintCoverage and PaintImage save and restore so that the caller's transform, clip and source
 * survive. Reading goes through the surface, flushed first so that pending drawing has reached its
 * memory.
 */
#include "tools/artwork/ArtCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

// The context is made from m_surface, so m_surface must stay declared before m_cairo: members are
// initialised in the order of their declaration.
ArtCanvas::ArtCanvas(std::int32_t width, std::int32_t height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cairo(cairo_create(m_surface))
{
}

ArtCanvas::~ArtCanvas()
{
    cairo_destroy(m_cairo);
    cairo_surface_destroy(m_surface);
}

void ArtCanvas::PaintCoverage(const std::vector<std::uint8_t>& coverage, ArtColour colour)
{
    // A mask of any other size is ignored, as the row copies below could read past its end.
    if (coverage.size() != static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)) {
        return;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, m_width, m_height);
    cairo_surface_flush(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    unsigned char* rows = cairo_image_surface_get_data(mask);
    // The coverage rows are packed, while cairo pads its rows to a stride (a width of 5 takes 8
    // bytes), so each row is copied by itself.
    for (std::int32_t y = 0; y < m_height; ++y) {
        std::memcpy(rows + static_cast<std::ptrdiff_t>(y) * stride, coverage.data() + static_cast<std::size_t>(y) * m_width,
                    static_cast<std::size_t>(m_width));
    }
    cairo_surface_mark_dirty(mask);
    cairo_save(m_cairo);
    // With no transform and no clip, mask pixel (0, 0) lands exactly on canvas pixel (0, 0).
    cairo_identity_matrix(m_cairo);
    cairo_reset_clip(m_cairo);
    cairo_set_source_rgba(m_cairo, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0);
    cairo_mask_surface(m_cairo, mask, 0, 0);
    cairo_restore(m_cairo);
    cairo_surface_destroy(mask);
}

RgbImage ArtCanvas::ToImage(bool alpha) const
{
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    RgbImage image{m_width, m_height, alpha, {}};
    image.samples.reserve(static_cast<std::size_t>(m_width) * m_height * (alpha ? 4 : 3));
    for (std::int32_t y = 0; y < m_height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (std::int32_t x = 0; x < m_width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned rgb[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            // cairo keeps colour premultiplied; files hold it straight.
            for (unsigned& c : rgb) {
                // Half of alpha is added to round to the nearest: 64 stored at alpha 128 gives
                // (16320 + 64) / 128 = 128. Alpha 0 gives black and avoids a division by zero.
                c = a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a);
            }
            image.samples.insert(image.samples.end(), {std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2])});
            if (alpha) {
                image.samples.push_back(std::uint8_t(a));
            }
        }
    }
    return image;
}

bool ArtCanvas::WritePng(const std::string& path) const
{
    cairo_surface_flush(m_surface);
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void PaintImage(ArtCanvas& canvas, const RgbImage& image, double x, double y, double scale)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int channels = image.alpha ? 4 : 3;
    for (std::int32_t row = 0; row < image.height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (std::int32_t col = 0; col < image.width; ++col) {
            const std::uint8_t* p = image.samples.data() + (static_cast<std::size_t>(row) * image.width + col) * channels;
            const unsigned a = image.alpha ? p[3] : 255;
            // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            out[col] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = canvas.Cairo();
    cairo_save(cr);
    // Moved before scaling, so x and y are not multiplied by the scale.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // This makes a new source pattern, so the filter, which belongs to the pattern, can only be
    // set after it.
    cairo_set_source_surface(cr, surface, 0, 0);
    // Pixels stay sharp at their size and enlarged; only a reduction is smoothed.
    cairo_pattern_set_filter(cairo_get_source(cr), scale >= 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}
