#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "tools/artwork/CaptionText.h"

using namespace artwork;

namespace {

constexpr ArtColour kSectionTop{70, 65, 57};
constexpr ArtColour kSectionBottom{55, 51, 45};

// A thin rounded outline grouping controls.
void GroupOutline(cairo_t* cr, const ArtBox& box)
{
    RoundedRectPath(cr, {box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1}, 5);
    SetColour(cr, palette::kGroove.WithAlpha(110));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RoundedRectPath(cr, {box.x + 1.5, box.y + 1.5, box.w - 3, box.h - 3}, 4);
    SetColour(cr, palette::kBorder.WithAlpha(70));
    cairo_stroke(cr);
}

}  // namespace

void PaintEffectPanel(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    RaisedPanel(cr, {0, 0, double(spec.frameWidth), double(spec.frameHeight)}, 6, kSectionTop, kSectionBottom);
    PaintCaptionsOf(canvas, spec, palette::kLabel);
}

void PaintLfoSubPanel(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    RoundedRectPath(cr, {0, 0, w, h}, 5);
    FillVertical(cr, 0, h, {62, 58, 51, 255}, {50, 47, 42, 255});
    RoundedRectPath(cr, {0.5, 0.5, w - 1, h - 1}, 4.5);
    SetColour(cr, palette::kBorder.WithAlpha(150));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    PaintCaptionsOf(canvas, spec, palette::kLabel);
}

void PaintCaptionImage(ArtCanvas& canvas, const ImageSpec& spec)
{
    const bool title = spec.id == kLfoACaption || spec.id == kLfoBCaption;
    if (title) {
        cairo_t* cr = canvas.Cairo();
        cairo_arc(cr, 5.5, 6.5, 2, 0, 2 * M_PI);
        SetColour(cr, palette::kOrange);
        cairo_fill(cr);
        ForEachCaption(spec.id, [&](const Caption& caption) {
            Caption moved = caption;
            moved.left = static_cast<std::int16_t>(moved.left + 8);
            PaintCaption(canvas, moved, palette::kOrange);
        });
        return;
    }
    PaintCaptionsOf(canvas, spec, palette::kLabel);
}

void PaintRowMarker(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double h = spec.id == kLayer2Marker ? 12 : 11;
    const double y = (spec.frameHeight - h) / 2;
    RoundedRectPath(cr, {1, y, spec.frameWidth - 2.0, h}, 3);
    SetColour(cr, palette::kGroove.WithAlpha(150));
    cairo_fill(cr);
    PaintCaptionsOf(canvas, spec, palette::kCream);
}

void PaintSourceFrame(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    switch (spec.id) {
    case kEnvelopeKnobFrame:
        GroupOutline(cr, {0, 20, w, h - 20});
        break;
    case kEnvelopeFrame:
    case kTogglePanel:
        GroupOutline(cr, {0, 0, w, h});
        break;
    default:
        break;
    }
    PaintCaptionsOf(canvas, spec, palette::kLabel);
}

void PaintLfoDecoration(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double x = spec.frameWidth / 2.0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x, 3);
    cairo_line_to(cr, x, spec.frameHeight - 3);
    SetColour(cr, palette::kGroove.WithAlpha(140));
    cairo_stroke(cr);
    for (const double y : {6.0, 123.0}) {
        cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
        SetColour(cr, palette::kOrange);
        cairo_fill(cr);
    }
}

void PaintSetlistFrame(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    InsetWell(cr, {0, 0, w, h}, 6, {40, 37, 32});
    // Every other slot row a shade lighter, the header a shade darker.
    cairo_rectangle(cr, 3, 4, w - 6, 24);
    SetColour(cr, {0, 0, 0, 40});
    cairo_fill(cr);
    for (int row = 0; row < 10; ++row) {
        if (row % 2 == 1) {
            cairo_rectangle(cr, 3, 30 + 32 * row - 8, w - 6, 32);
            SetColour(cr, {255, 246, 214, 9});
            cairo_fill(cr);
        }
    }
}

void PaintDeviceBackground(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const ArtBox sections[] = {
        {0, 8, 286, 122},    // name, reset, firmware, knob control
        {0, 158, 286, 88},   // the footswitches
        {0, 400, 320, 113},  // versions and id
        {291, 8, 278, 182},  // instrument, switch, bypass, hold, display, tuner
        {291, 196, 278, 154},  // the four knobs
    };
    for (const ArtBox& box : sections) {
        RaisedPanel(cr, box, 6, kSectionTop, kSectionBottom);
    }
    PaintCaptionsOf(canvas, spec, palette::kLabel);
}
