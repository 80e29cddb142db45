#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "tools/artwork/CaptionText.h"

using namespace artwork;

namespace {

// The content area every tab panel lies on, in page coordinates; its top edge is the row the
// tabs stand on.
constexpr ArtBox kContent{18, 48, 604, 546};

// A small volume pedal seen from the side: base, treadle and the orange light.
void PedalGlyph(cairo_t* cr, double x, double y, double size)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / 32.0, size / 32.0);
    RoundedRectPath(cr, {1, 21, 30, 9}, 2.5);
    FillVertical(cr, 21, 30, {92, 86, 76}, {40, 37, 33});
    cairo_move_to(cr, 2, 20);
    cairo_line_to(cr, 28, 8);
    cairo_line_to(cr, 30.5, 13);
    cairo_line_to(cr, 4.5, 24.5);
    cairo_close_path(cr);
    FillVertical(cr, 8, 25, {226, 216, 188}, {128, 120, 104});
    cairo_move_to(cr, 6, 20.5);
    cairo_line_to(cr, 27, 11);
    cairo_set_line_width(cr, 1.6);
    SetColour(cr, {44, 40, 36, 230});
    cairo_stroke(cr);
    RoundedRectPath(cr, {6, 25, 10, 2}, 1);
    SetColour(cr, palette::kOrange);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

void PaintPageBackground(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    cairo_rectangle(cr, 0, 0, w, h);
    FillVertical(cr, 0, h, palette::kPageTop, palette::kPageBottom);
    // The title strip, a shade darker, with a light edge under it.
    cairo_rectangle(cr, 0, 0, w, 25);
    FillVertical(cr, 0, 25, {40, 37, 33}, {34, 31, 28});
    cairo_rectangle(cr, 0, 25, w, 1);
    SetColour(cr, palette::kHighlight);
    cairo_fill(cr);
    RaisedPanel(cr, kContent, 6, palette::kPanelTop, palette::kPanelBottom);
    // The footer's recess behind the pedal menu, the status lights and the file buttons.
    InsetWell(cr, {12, 597, 496, 47}, 6, {35, 32, 28});
    AddGrain(canvas, 2, 0x4B414C);
    ForEachCaption(spec.id, [&](const Caption& caption) {
        PaintCaption(canvas, caption, caption.style.pointSize > 12 ? palette::kCream : palette::kLabel);
    });
    // A small orange light after the title.
    Glow(cr, 71, 14.5, 4.5, palette::kOrange.WithAlpha(120));
    cairo_arc(cr, 71, 14.5, 2, 0, 2 * M_PI);
    SetColour(cr, palette::kOrange);
    cairo_fill(cr);
}

void PaintTab(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Radio members: frame 1 is the selected tab, one with the content area below it.
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    for (int frame = 0; frame < spec.frames; ++frame) {
        cairo_save(cr);
        cairo_translate(cr, frame * w, 0);
        if (frame == 0) {
            TabPath(cr, {1.5, 2.5, w - 3, h - 2.5}, 5);
            cairo_save(cr);
            FillVertical(cr, 2, h, {50, 46, 41}, {36, 33, 29});
            cairo_restore(cr);
            TabPath(cr, {1.5, 2.5, w - 3, h - 2.5}, 5);
            SetColour(cr, palette::kBorder.WithAlpha(220));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The content area's top edge runs on under the tab.
            cairo_rectangle(cr, 0, h - 1, w, 1);
            SetColour(cr, palette::kBorder.WithAlpha(230));
            cairo_fill(cr);
        } else {
            TabPath(cr, {0.5, 0.5, w - 1, h}, 5);
            FillVertical(cr, 0, h, {80, 74, 64}, palette::kPanelTop);
            TabPath(cr, {0.5, 0.5, w - 1, h + 2}, 5);
            SetColour(cr, palette::kBorder.WithAlpha(230));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            RoundedRectPath(cr, {6, 1.5, w - 12, 2}, 1);
            SetColour(cr, palette::kOrange);
            cairo_fill(cr);
            Glow(cr, w / 2, 2, 26, palette::kOrange.WithAlpha(40));
        }
        cairo_restore(cr);
    }
    ForEachCaption(spec.id, [&](const Caption& caption) {
        PaintCaption(canvas, caption, palette::kDimText.WithAlpha(190), 0, spec.frameWidth);
        PaintCaption(canvas, caption, palette::kCream, 1, spec.frameWidth);
    });
}

void PaintPedalMenu(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    InsetWell(cr, {1, 1, w - 2, h - 2}, 5, {28, 26, 22});
    // A faint warm sheen over the glass.
    RoundedRectPath(cr, {3, 3, w - 6, (h - 6) / 2}, 3);
    FillVertical(cr, 3, h / 2, {255, 240, 200, 14}, {255, 240, 200, 0});
    // A small chevron at the right end: a click here lists the pedals. The name is centred and
    // stays clear of it unless it fills the whole box.
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, w - 15, h / 2 - 1.5);
    cairo_line_to(cr, w - 11.5, h / 2 + 2);
    cairo_line_to(cr, w - 8, h / 2 - 1.5);
    SetColour(cr, palette::kCream.WithAlpha(110));
    cairo_stroke(cr);
}

void PaintWebLink(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    PedalGlyph(cr, 2, 4, 30);
    ForEachCaption(spec.id, [&](const Caption& caption) { PaintCaption(canvas, caption, palette::kCream); });
    cairo_rectangle(cr, 36, 33, 56, 1.5);
    FillVertical(cr, 33, 34.5, palette::kOrange, palette::kOrangeDeep);
}
