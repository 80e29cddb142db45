/*
 * Draws the meters, curve display and effect buttons of a tab as still images, sized from each
 * image's spec. The painters keep no state between calls, so they can run in any order. PaintMeter
 * draws both the unlit strips and the lit ones through one loop, with IsFill choosing between them
 * and SegmentColour giving the lit colours. SegmentColour and the tick loop in PaintCurveFrame
 * both count on a level scale from 20 down to -70, so a change of range has to be made in both.
 */
#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "tools/artwork/CaptionText.h"

using namespace artwork;

namespace {

// Two rows of segment and one row of gap; PaintMeter's segment height of 2 has to stay below this.
constexpr double kSegmentPitch = 3;

// The colour of a lit segment of a meter at row y of h rows.
ArtColour SegmentColour(ImageId id, double y, double h)
{
    switch (id) {
    case kLevelMeterFill: {
        // Row 0 is 20 dB and row h is -70 dB. With h = 90, row 19 gives 1 dB and is red, row 22
        // gives -2 and is yellow, row 31 gives -11 and is green.
        const double db = 20.0 - 90.0 * y / h;
        if (db > 0) {
            return palette::kRed;
        }
        return db > -9 ? ArtColour{255, 206, 40} : ArtColour{140, 226, 70};
    }
    case kReductionMeterAFill:
        return {255, 150, 24};
    case kReductionMeterBFill:
        return {255, 204, 64};
    default:
        // The pedal meter's fill has no case of its own and lands here, its colour shifting with
        // the row.
        return Mix(palette::kCream, palette::kOrange, y / h);
    }
}

// A new fill id has to be added here too, or PaintMeter draws it as an unlit strip in a well.
bool IsFill(ImageId id)
{
    return id == kLevelMeterFill || id == kReductionMeterAFill || id == kReductionMeterBFill || id == kPedalMeterFill;
}

void Tick(cairo_t* cr, double x0, double x1, double y)
{
    cairo_move_to(cr, x0, std::floor(y) + 0.5);
    cairo_line_to(cr, x1, std::floor(y) + 0.5);
    cairo_stroke(cr);
}

}  // namespace

void PaintCurveFrame(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    InsetWell(cr, {0, 0, double(spec.frameWidth), double(spec.frameHeight)}, 6, {38, 35, 31});
    // Scale marks left of each meter's bar.
    cairo_set_line_width(cr, 1);
    // Set once for all the ticks below: cairo_stroke clears the path but keeps the colour and line
    // width.
    SetColour(cr, palette::kDimText.WithAlpha(120));
    const double levelBar = kLevelMeterLeft + kMeterBarLeft;
    // Ten ticks, 10 dB apart, each ending one pixel short of the bar.
    for (int db = 20; db >= -70; db -= 10) {
        Tick(cr, levelBar - kScaleTickLength, levelBar - 1, LevelRow(db));
    }
    for (const double left : {double(kReductionMeterALeft), double(kReductionMeterBLeft)}) {
        const double bar = left + kMeterBarLeft;
        for (int db = 0; db <= 48; db += 6) {
            // Multiples of 12 get the full tick and the steps between them a shorter one: 0, 12,
            // 24, 36 and 48 are long, 6, 18, 30 and 42 short.
            Tick(cr, bar - (db % 12 == 0 ? kScaleTickLength : kScaleTickLength / 2), bar - 1, ReductionRow(db));
        }
    }
    const double pedalBar = kPedalMeterLeft + kPedalMeterBarLeft;
    for (int quarter = 1; quarter <= 4; ++quarter) {
        // Quarter 4 lies at the meter's top and quarter 1 lies 120 rows below it; the zero end
        // gets no tick.
        Tick(cr, pedalBar - kScaleTickLength, pedalBar - 1, kPedalMeterTop + 160.0 * (4 - quarter) / 4);
    }
    PaintCaptionsOf(canvas, spec, palette::kLabel);
}

void PaintCurveBackground(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    cairo_rectangle(cr, 0, 0, w, h);
    SetColour(cr, {20, 19, 16});
    cairo_fill(cr);
    // The gradient's radius is 0.6 of the width; beyond it cairo carries on the last colour, so
    // the corners are filled as well.
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.55, h * 0.4, 10, w * 0.55, h * 0.4, w * 0.6);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.13, 0.12, 0.10);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.075, 0.07, 0.06);
    cairo_set_source(cr, p);
    // One pixel in from each side, which leaves the flat colour showing as a thin edge.
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void PaintCurveMarker(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    // Half the width serves as centre for both x and y and as the glow's radius, so the marker is
    // centred when its frame is square.
    const double c = spec.frameWidth / 2.0;
    Glow(cr, c, c, c, palette::kOrange.WithAlpha(170));
    cairo_arc(cr, c, c, 2.2, 0, 2 * M_PI);
    SetColour(cr, Mix(palette::kOrange, palette::kCream, 0.5));
    cairo_fill(cr);
}

void PaintMeter(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    const bool pedal = spec.id == kPedalMeterBackground || spec.id == kPedalMeterFill;
    const double left = pedal ? kPedalMeterBarLeft : kMeterBarLeft;
    const double w = spec.frameWidth - left;
    const double h = spec.frameHeight;
    const bool fill = IsFill(spec.id);
    if (!fill) {
        InsetWell(cr, {left, 0, w, h}, 2, palette::kWellDeep);
    }
    // The condition keeps the last row free, as the start at 1 does the first. With h = 160 the
    // last segment starts at 157 and covers rows 157 and 158, making 53 segments. Lit and unlit
    // strips of equal size get their segments on the same rows.
    for (double y = 1; y + 2 <= h - 1; y += kSegmentPitch) {
        cairo_rectangle(cr, left + 2, y, w - 4, 2);
        if (fill) {
            SetColour(cr, SegmentColour(spec.id, y, h));
        } else {
            SetColour(cr, {48, 45, 40});
        }
        cairo_fill(cr);
    }
    if (fill) {
        // A soft bloom over the lit segments.
        cairo_rectangle(cr, left + 1, 0, w - 2, h);
        // The bloom runs across the bar, from nothing at the left edge to its strongest at 40% of
        // the width and back to nothing. It also tints the gaps between the segments.
        cairo_pattern_t* p = cairo_pattern_create_linear(left, 0, left + w, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 1, 0.9, 0.22);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.9, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void PaintEffectButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Radio members: frame 1 is the selected effect.
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        if (frame == 0) {
            RaisedPanel(cr, {1, 1, w - 2, h - 2}, 5, {60, 56, 49}, {44, 41, 36});
        } else {
            RaisedPanel(cr, {1, 1, w - 2, h - 2}, 5, {92, 85, 73}, {68, 63, 55});
            RoundedRectPath(cr, {8, h - 5, w - 16, 2}, 1);
            SetColour(cr, palette::kOrange);
            cairo_fill(cr);
            Glow(cr, w / 2, h - 4, 30, palette::kOrange.WithAlpha(45));
        }
    });
    // Captions go on after the frames because PaintCaption places text in the whole canvas and
    // shifts it by the frame number itself: dim in frame 0, orange one frame width further right
    // in frame 1.
    ForEachCaption(spec.id, [&](const Caption& caption) {
        PaintCaption(canvas, caption, palette::kDimText.WithAlpha(200), 0, spec.frameWidth);
        PaintCaption(canvas, caption, palette::kOrange, 1, spec.frameWidth);
    });
}

void PaintDivider(ArtCanvas& canvas, const ImageSpec& spec)
{
    GrooveLine(canvas.Cairo(), 0, spec.frameWidth, 0);
}
