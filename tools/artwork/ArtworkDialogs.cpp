/*
 * Paints the dialogs, the progress bar with its frame, and the overlay shown when locked, each
 * from the back forwards: body or well, then decoration, then captions. The shapes are drawn once
 * at the canvas's origin, so these images are laid out as single frames. DialogBody is shared by
 * the progress and store dialogs, which differ in the rule and in what lies on the body.
 */
#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "tools/artwork/CaptionText.h"

using namespace artwork;

namespace {

constexpr ArtColour kDialogTop{82, 76, 66};
constexpr ArtColour kDialogBottom{58, 54, 48};

// A dialog's raised body with an orange rule under its title.
void DialogBody(cairo_t* cr, double w, double h, double ruleY)
{
    // The shadow ends at w - 1 and h while the panel over it ends at w - 2 and h - 2, so it shows
    // as one pixel at the right and two at the bottom.
    RoundedRectPath(cr, {2, 3, w - 3, h - 3}, 8);
    SetColour(cr, {0, 0, 0, 90});
    cairo_fill(cr);
    RaisedPanel(cr, {0, 0, w - 2, h - 2}, 8, kDialogTop, kDialogBottom);
    // Zero means no rule, as for the progress dialog.
    if (ruleY > 0) {
        cairo_rectangle(cr, 14, ruleY, w - 30, 1.5);
        // Spans the same x range as the rule, from 14 to w - 16, so the orange fades out exactly
        // at its right end.
        cairo_pattern_t* p = cairo_pattern_create_linear(14, 0, w - 16, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.68, 0, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.68, 0, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

}  // namespace

void PaintLockOverlay(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    RoundedRectPath(cr, {1, 1, w - 2, h - 2}, 10);
    FillVertical(cr, 0, h, {34, 31, 27, 238}, {20, 18, 16, 238});
    RoundedRectPath(cr, {1.5, 1.5, w - 3, h - 3}, 10);
    SetColour(cr, palette::kOrange.WithAlpha(200));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A padlock over the message.
    const double cx = w / 2;
    Glow(cr, cx, 50, 40, palette::kOrange.WithAlpha(40));
    cairo_set_line_width(cr, 4);
    // The shackle's half circle runs over the top from left to right and on into the right leg;
    // the left leg is a separate piece. Both legs end at 48, and the lock's body, drawn later from
    // 45 down, hides their ends.
    cairo_arc(cr, cx, 40, 10, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 10, 48);
    cairo_move_to(cr, cx - 10, 48);
    cairo_line_to(cr, cx - 10, 40);
    SetColour(cr, palette::kCream.WithAlpha(230));
    cairo_stroke(cr);
    RoundedRectPath(cr, {cx - 16, 45, 32, 26}, 4);
    FillVertical(cr, 45, 71, {255, 196, 60}, palette::kOrangeDeep);
    cairo_arc(cr, cx, 55, 3, 0, 2 * M_PI);
    cairo_rectangle(cr, cx - 1.2, 55, 2.4, 8);
    SetColour(cr, {60, 34, 4});
    cairo_fill(cr);
    PaintCaptionsOf(canvas, spec, palette::kCream);
}

void PaintProgressDialog(ArtCanvas& canvas, const ImageSpec& spec)
{
    DialogBody(canvas.Cairo(), spec.frameWidth, spec.frameHeight, 0);
    PaintCaptionsOf(canvas, spec, palette::kCream);
}

void PaintProgressFrame(ArtCanvas& canvas, const ImageSpec& spec)
{
    InsetWell(canvas.Cairo(), {0, 0, double(spec.frameWidth), double(spec.frameHeight)}, 4, palette::kWellDeep);
}

void PaintProgressBar(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    RoundedRectPath(cr, {0, 0, w, h}, 2.5);
    FillVertical(cr, 0, h, {255, 206, 90}, palette::kOrangeDeep);
    cairo_rectangle(cr, 2, 1, w - 4, 1);
    SetColour(cr, {255, 255, 230, 110});
    cairo_fill(cr);
}

void PaintStoreDialog(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    DialogBody(cr, spec.frameWidth, spec.frameHeight, 34);
    // The fields' section: the slot menu {185, 45, 405, 61}, the short name {185, 77, 235, 93} and
    // the name {185, 109, 385, 125}, with their captions left of x 175.
    const ArtBox fields{10, 39, spec.frameWidth - 18.0, 93};
    PressedSectionFill(cr, fields);
    PressedSectionEdge(cr, fields);
    ForEachCaption(spec.id, [&](const Caption& caption) {
        PaintCaption(canvas, caption, caption.style.pointSize > 12 ? palette::kCream : palette::kLabel);
    });
}
