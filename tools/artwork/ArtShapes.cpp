/*
 * Builds the artwork's panels, wells, boxes and lines from a few path and gradient helpers. A
 * shape is layered from the bottom up: a gradient fill, then shading clipped to the outline, then
 * a one-unit edge on top. Filling, stroking and clipping each use up cairo's current path, which
 * is why the same outline is built again before each layer. Clips are set between a save and a
 * restore so that they don't reach later drawing, but the source colour and line width set outside
 * such a pair stay changed for the caller. AddGrain alone skips cairo's drawing and edits the
 * pixels in memory.
 */
#include "tools/artwork/ArtShapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

void SetColour(cairo_t* cr, ArtColour c)
{
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

ArtColour Mix(ArtColour a, ArtColour b, double t)
{
    auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Alpha is kept as it is; the colour channels saturate, so 200 times 1.5 gives 255.
ArtColour Scaled(ArtColour c, double f)
{
    auto s = [f](std::uint8_t x) { return static_cast<std::uint8_t>(std::clamp(std::lround(x * f), 0L, 255L)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

void RoundedRectPath(cairo_t* cr, const ArtBox& b, double r)
{
    // Limits the radius to half the shorter side so that the corners can't overlap: a 20 by 8 box
    // asked for 6 gets 4.
    r = std::min({r, b.w / 2, b.h / 2});
    cairo_new_sub_path(cr);
    // Each arc is joined to the end of the one before by a straight line, which draws the sides.
    // The order is top right, bottom right, bottom left, top left.
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The radius is not limited here as in RoundedRectPath, so the caller keeps it within half the
// width and the full height.
void TabPath(cairo_t* cr, const ArtBox& b, double r)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, b.x, b.y + b.h);
    cairo_arc(cr, b.x + r, b.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -M_PI / 2, 0);
    cairo_line_to(cr, b.x + b.w, b.y + b.h);
    cairo_close_path(cr);
}

void FillVertical(cairo_t* cr, double y0, double y1, ArtColour top, ArtColour bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0, top.a / 255.0);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0, bottom.a / 255.0);
    // The context takes its own reference to the pattern, so this function can drop its own after
    // the fill.
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void RaisedPanel(cairo_t* cr, const ArtBox& b, double radius, ArtColour top, ArtColour bottom)
{
    RoundedRectPath(cr, b, radius);
    FillVertical(cr, b.y, b.y + b.h, top, bottom);
    // The light edge along the top, inside.
    cairo_save(cr);
    RoundedRectPath(cr, b, radius);
    cairo_clip(cr);
    // A line centred one unit in covers 0.5 to 1.5 units from the edge. The dark outline drawn
    // last covers 0 to 1, so the light shows just inside it.
    RoundedRectPath(cr, {b.x + 1, b.y + 1, b.w - 2, b.h - 2}, std::max(0.0, radius - 1));
    cairo_set_line_width(cr, 1);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.96, 0.84, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.96, 0.84, 0.03);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.96, 0.84, 0.0);
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    // Half a unit in, a line of width 1 covers whole pixels when the box has whole coordinates:
    // with x = 10 the left edge fills 10 to 11 instead of blurring over two columns.
    RoundedRectPath(cr, {b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1}, std::max(0.0, radius - 0.5));
    SetColour(cr, palette::kBorder.WithAlpha(230));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void InsetWell(cairo_t* cr, const ArtBox& b, double radius, ArtColour fill)
{
    // The light lip below and right, one pixel out.
    RoundedRectPath(cr, {b.x - 0.5, b.y - 0.5, b.w + 1, b.h + 1}, radius + 0.5);
    // Transparent at the top and light at the bottom, so the lip fades in down the sides. Its line
    // lies wholly outside the box, where the fill that follows doesn't cover it.
    cairo_pattern_t* lip = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(lip, 0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(lip, 1, 1, 0.96, 0.84, 0.12);
    cairo_set_source(cr, lip);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_destroy(lip);
    RoundedRectPath(cr, b, radius);
    // The top starts at 0.8 of the fill's brightness: a channel of 22 begins at 18.
    FillVertical(cr, b.y, b.y + b.h, Scaled(fill, 0.8), fill);
    // Shadow along the top inside.
    cairo_save(cr);
    RoundedRectPath(cr, b, radius);
    cairo_clip(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, b.y, 0, b.y + 5);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.0);
    cairo_set_source(cr, shade);
    // Painting covers the whole clip, but below the gradient's 5 units its last, transparent stop
    // carries on, so only the top darkens.
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
    RoundedRectPath(cr, {b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1}, std::max(0.0, radius - 0.5));
    SetColour(cr, palette::kWellDeep.WithAlpha(220));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void PressedSectionFill(cairo_t* cr, const ArtBox& box)
{
    RoundedRectPath(cr, box, 6);
    // Translucent black darkens what is already drawn there instead of replacing it, so the panel
    // has to be painted first.
    FillVertical(cr, box.y, box.y + box.h, {0, 0, 0, 46}, {0, 0, 0, 26});
    cairo_save(cr);
    RoundedRectPath(cr, box, 6);
    cairo_clip(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, box.y, 0, box.y + 6);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.30);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.0);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
}

void PressedSectionEdge(cairo_t* cr, const ArtBox& box)
{
    // The radius is the fill's 6 less the half-unit inset, which keeps the edge parallel to the
    // fill's corners.
    RoundedRectPath(cr, {box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1}, 5.5);
    cairo_pattern_t* edge = cairo_pattern_create_linear(0, box.y, 0, box.y + box.h);
    cairo_pattern_add_color_stop_rgba(edge, 0, 0.05, 0.04, 0.03, 0.75);
    cairo_pattern_add_color_stop_rgba(edge, 0.6, 0.05, 0.04, 0.03, 0.35);
    cairo_pattern_add_color_stop_rgba(edge, 1, 1, 0.96, 0.84, 0.10);
    cairo_set_source(cr, edge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_destroy(edge);
}

void DisplayScreen(cairo_t* cr, const ArtBox& box)
{
    InsetWell(cr, box, 2, {22, 21, 18});
    cairo_save(cr);
    // One unit in from each side, so that the light doesn't brighten the outline InsetWell has
    // just drawn.
    cairo_rectangle(cr, box.x + 1, box.y + 1, box.w - 2, box.h - 2);
    cairo_clip(cr);
    // The light is centred a little above the middle, at 45% of the height, and reaches 0.7 of the
    // width.
    cairo_pattern_t* p = cairo_pattern_create_radial(box.x + box.w / 2, box.y + box.h * 0.45, 2,
                                                     box.x + box.w / 2, box.y + box.h * 0.45, box.w * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.16, 0.15, 0.12, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.16, 0.15, 0.12, 0.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void LightBox(cairo_t* cr, const ArtBox& b, double radius)
{
    RoundedRectPath(cr, b, radius);
    FillVertical(cr, b.y, b.y + b.h, palette::kBoxTop, palette::kBoxBottom);
    cairo_save(cr);
    RoundedRectPath(cr, b, radius);
    cairo_clip(cr);
    // A soft inner shadow under the top edge makes it read as a field.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, b.y, 0, b.y + 3);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.24, 0.2, 0.1, 0.28);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.24, 0.2, 0.1, 0.0);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
    RoundedRectPath(cr, {b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1}, std::max(0.0, radius - 0.5));
    SetColour(cr, palette::kBoxBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double radius, ArtColour c)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    const double a = c.a / 255.0;
    cairo_pattern_add_color_stop_rgba(p, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, a);
    // An even fade would still have 0.55 of the alpha at this point; 0.45 makes the glow drop
    // faster near its centre and trail off more slowly.
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r / 255.0, c.g / 255.0, c.b / 255.0, a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void GrooveLine(cairo_t* cr, double x0, double x1, double y)
{
    cairo_set_line_width(cr, 1);
    // The half unit centres each line on a pixel row: y = 10 fills row 10 with the dark line and
    // row 11 with the light one.
    cairo_move_to(cr, x0, y + 0.5);
    cairo_line_to(cr, x1, y + 0.5);
    SetColour(cr, palette::kBorder.WithAlpha(200));
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y + 1.5);
    cairo_line_to(cr, x1, y + 1.5);
    SetColour(cr, palette::kHighlight);
    cairo_stroke(cr);
}

void AddGrain(ArtCanvas& canvas, int amplitude, std::uint32_t seed)
{
    cairo_surface_t* surface = cairo_get_target(canvas.Cairo());
    // Cairo has to finish its drawing before the pixels are edited directly, and be told of the
    // change afterwards by the mark-dirty call.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint32_t state = seed;
    for (int y = 0; y < canvas.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < canvas.Width(); ++x) {
            // A linear congruential step, taken for transparent pixels too, so the grain at a
            // position depends only on the seed, the amplitude and the canvas width. Its top byte
            // is used because the low bits of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            // Maps the byte to -amplitude to +amplitude: for 3, the remainder by 7 is 0 to 6,
            // giving -3 to 3. The amplitude must not be negative.
            const int d = static_cast<int>((state >> 24) % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
            const std::uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            // One offset serves all three channels, so the grain shifts brightness rather than
            // hue. Clamping to alpha keeps the pixel validly premultiplied and leaves fully
            // transparent pixels at 0.
            auto ch = [&](int shift) {
                const int c = static_cast<int>((p >> shift) & 0xFF) + d;
                return static_cast<std::uint32_t>(std::clamp(c, 0, a)) << shift;
            };
            row[x] = (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(surface);
}
