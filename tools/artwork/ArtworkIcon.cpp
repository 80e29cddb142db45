/*
 * Draws the icon once in a 64 by 64 design space and scales it to the canvas, from the tile at the
 * back to the glow of the light in front.
 */
#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"

void PaintAppIcon(ArtCanvas& canvas)
{
    cairo_t* cr = canvas.Cairo();
    // Only the width counts, so the canvas should be square. A width of 256 gives 4, and line
    // widths grow with it because they are set under the same scale.
    const double s = canvas.Width() / 64.0;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    // A dark tile.
    RoundedRectPath(cr, {2, 2, 60, 60}, 12);
    FillVertical(cr, 2, 62, {92, 84, 72}, {30, 28, 24});
    InnerEdge(cr, {2, 2, 60, 60}, 12, {12, 11, 10, 200});
    Glow(cr, 30, 48, 28, palette::kOrange.WithAlpha(70));
    // The pedal from the side: its body, the treadle raised on its hinge, the level light.
    RoundedRectPath(cr, {7, 37, 50, 17}, 4);
    FillVertical(cr, 37, 54, {86, 80, 70}, {22, 20, 18});
    InnerEdge(cr, {7, 37, 50, 17}, 4, {10, 9, 8, 230});
    // The outline is needed twice, for the gradient fill and for the dark stroke, and filling uses
    // up the path.
    auto treadle = [cr] {
        cairo_move_to(cr, 9, 35);
        cairo_line_to(cr, 52, 14);
        cairo_line_to(cr, 56, 22);
        cairo_line_to(cr, 13, 42);
        cairo_close_path(cr);
    };
    treadle();
    FillVertical(cr, 14, 42, {226, 216, 188}, {120, 112, 98});
    treadle();
    SetColour(cr, {14, 13, 11, 230});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The rubber on the treadle.
    cairo_move_to(cr, 14, 35.5);
    cairo_line_to(cr, 50, 18);
    cairo_set_line_width(cr, 3.2);
    SetColour(cr, {40, 37, 33, 230});
    cairo_stroke(cr);
    cairo_arc(cr, 11, 40, 2.4, 0, 2 * M_PI);
    SetColour(cr, {30, 28, 25});
    cairo_fill(cr);
    RoundedRectPath(cr, {16, 46.5, 20, 3.5}, 1.7);
    SetColour(cr, palette::kOrange);
    cairo_fill(cr);
    Glow(cr, 26, 48, 10, palette::kOrange.WithAlpha(120));
    cairo_restore(cr);
}
