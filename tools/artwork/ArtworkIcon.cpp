#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"

void PaintAppIcon(ArtCanvas& canvas)
{
    cairo_t* cr = canvas.Cairo();
    const double s = canvas.Width() / 64.0;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    // A dark tile.
    RoundedRectPath(cr, {2, 2, 60, 60}, 12);
    FillVertical(cr, 2, 62, {70, 64, 56}, {28, 26, 23});
    RoundedRectPath(cr, {2.5, 2.5, 59, 59}, 11.5);
    cairo_set_line_width(cr, 1);
    SetColour(cr, {12, 11, 10, 200});
    cairo_stroke(cr);
    Glow(cr, 32, 46, 26, palette::kOrange.WithAlpha(60));
    // The pedal from the side: base, hinge and the raised treadle.
    RoundedRectPath(cr, {9, 41, 46, 11}, 3);
    FillVertical(cr, 41, 52, {54, 50, 44}, {18, 17, 15});
    cairo_move_to(cr, 12, 40);
    cairo_line_to(cr, 52, 21);
    cairo_line_to(cr, 55, 27);
    cairo_line_to(cr, 15, 45);
    cairo_close_path(cr);
    FillVertical(cr, 21, 45, {208, 198, 172}, {112, 105, 92});
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, {20, 18, 16, 220});
    cairo_move_to(cr, 12, 40);
    cairo_line_to(cr, 52, 21);
    cairo_line_to(cr, 55, 27);
    cairo_line_to(cr, 15, 45);
    cairo_close_path(cr);
    cairo_stroke(cr);
    // Grip lines on the treadle.
    cairo_set_line_width(cr, 1.4);
    SetColour(cr, {70, 65, 57, 200});
    for (int k = 0; k < 4; ++k) {
        const double x = 22 + 8 * k;
        cairo_move_to(cr, x, 37.5 - 3.8 * k);
        cairo_line_to(cr, x + 1.6, 40.8 - 3.8 * k);
        cairo_stroke(cr);
    }
    // The level light along the base.
    RoundedRectPath(cr, {14, 46, 22, 3}, 1.5);
    SetColour(cr, palette::kOrange);
    cairo_fill(cr);
    Glow(cr, 25, 47.5, 9, palette::kOrange.WithAlpha(110));
    cairo_restore(cr);
}
