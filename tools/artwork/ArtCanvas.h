#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/imagepack/PackImage.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// A colour in bytes, with its alpha.
struct ArtColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    ArtColour WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
};

// One image being drawn: a transparent cairo ARGB surface of the image's whole size (every frame
// side by side), drawn on with cairo for shapes and with coverage masks for text.
class ArtCanvas {
public:
    ArtCanvas(std::int32_t width, std::int32_t height);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    cairo_t* Cairo() const { return m_cairo; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }

    // Paints the colour through a coverage mask of the canvas's size (one byte a pixel, top row
    // first), whatever cairo's transform is.
    void PaintCoverage(const std::vector<std::uint8_t>& coverage, ArtColour colour);

    // The pixels as an image file holds them: R, G, B(, A) top-down, alpha not premultiplied.
    // Without alpha every pixel is taken as opaque.
    RgbImage ToImage(bool alpha) const;
    bool WritePng(const std::string& path) const;

private:
    std::int32_t m_width;
    std::int32_t m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
};

// An image file's pixels, drawn onto a canvas at (x, y) (for previews and icons).
void PaintImage(ArtCanvas& canvas, const RgbImage& image, double x, double y, double scale);
