/*
 * Draws the page's controls as strips of frames, one frame per state, side by side on a single
 * canvas. Apart from the light box, the painters hand a lambda to ForEachFrame, which moves the
 * origin to the frame, so the drawing inside uses coordinates local to that frame. A typical
 * painter lays down a body, then a glow if the state is lit, then the symbol, and this
 * back-to-front order matters because later strokes cover earlier ones. Captions are separate:
 * they are looked up by image id and painted after the bodies, with the frame passed as a number
 * rather than through the moved origin.
 */
#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "tools/artwork/CaptionText.h"

using namespace artwork;

namespace {

// A small raised button body; pressed, it sinks and darkens.
void ButtonBody(cairo_t* cr, const ArtBox& box, double radius, bool pressed)
{
    // Pressed, the two gradient colours trade places as well as darkening, so the shading runs the
    // opposite way from the raised state.
    if (pressed) {
        RaisedPanel(cr, box, radius, Scaled(palette::kRaisedBottom, 0.78), Scaled(palette::kRaisedTop, 0.72));
    } else {
        RaisedPanel(cr, box, radius, palette::kRaisedTop, palette::kRaisedBottom);
    }
}

// Only leaves a closed path behind; the caller sets the colour and fills. Any path still open on
// cr would be filled along with it, so callers stroke or fill what they have before calling this.
void Triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
}

// Ids without a case of their own fall to green, so a new LED in another colour needs a case here.
ArtColour LedColour(ImageId id)
{
    switch (id) {
    case kLockLed:
        return palette::kRed;
    case kEditedLed:
        return palette::kAmber;
    default:
        return palette::kGreen;
    }
}

// A round LED lens at (cx, cy): dark and faintly tinted when off, glowing when lit.
void LedLens(cairo_t* cr, double cx, double cy, double radius, ArtColour colour, bool lit)
{
    // Bezel; lit, a halo that fills the LED's square.
    cairo_arc(cr, cx, cy, radius + 1.1, 0, 2 * M_PI);
    SetColour(cr, palette::kWellDeep);
    cairo_fill(cr);
    // The halo goes over the bezel and under the lens. It starts inside the lens edge at 0.8 of
    // the radius, so no dark ring shows between the two, and fades to nothing at 1.9. With a
    // radius of 3.2 the bezel ends at 4.3 and the halo at 6.08.
    if (lit) {
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, radius * 0.8, cx, cy, radius * 1.9);
        // The channels run from 0 to 255 while cairo expects 0 to 1. The alpha comes from the
        // stops here, not from the colour passed in.
        cairo_pattern_add_color_stop_rgba(halo, 0, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 0.95);
        cairo_pattern_add_color_stop_rgba(halo, 0.45, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 0.45);
        cairo_pattern_add_color_stop_rgba(halo, 1, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 0);
        cairo_set_source(cr, halo);
        cairo_arc(cr, cx, cy, radius * 1.9, 0, 2 * M_PI);
        cairo_fill(cr);
        // cairo_set_source holds its own reference, so this releases only the creator's one.
        // Without it each lit lens would leak a pattern.
        cairo_pattern_destroy(halo);
    }
    // The gradient starts at a point up and to the left of the centre, which puts the bright part
    // off centre like a domed lens. That point is about 0.42 of the radius away, inside the outer
    // circle, so the gradient covers the whole disc.
    cairo_pattern_t* lens = cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, 0, cx, cy, radius);
    // Off, the colour is scaled down rather than replaced by grey, so the LED's hue can still be
    // told.
    const ArtColour inner = lit ? Mix(colour, {255, 255, 240}, 0.55) : Scaled(colour, 0.3);
    const ArtColour outer = lit ? Scaled(colour, 0.8) : Scaled(colour, 0.12);
    cairo_pattern_add_color_stop_rgb(lens, 0, inner.r / 255.0, inner.g / 255.0, inner.b / 255.0);
    cairo_pattern_add_color_stop_rgb(lens, 1, outer.r / 255.0, outer.g / 255.0, outer.b / 255.0);
    cairo_set_source(cr, lens);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(lens);
    // Specular spot.
    cairo_arc(cr, cx - radius * 0.35, cy - radius * 0.4, radius * 0.32, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, lit ? 0.55 : 0.22);
    cairo_fill(cr);
}

}  // namespace

// Save and restore around each call undo the shift and also any line width, cap or source that
// paint sets, so each frame starts from the same state. The current path is not part of that
// state: paint must stroke or fill what it builds, or it carries over into the next frame. Nothing
// is clipped either, so drawing wider than frameWidth lands in the neighbouring frame.
void ForEachFrame(ArtCanvas& canvas, const ImageSpec& spec, const std::function<void(cairo_t* cr, int frame)>& paint)
{
    cairo_t* cr = canvas.Cairo();
    for (int frame = 0; frame < spec.frames; ++frame) {
        cairo_save(cr);
        // With a frameWidth of 30, frame 2 starts at x = 60.
        cairo_translate(cr, frame * spec.frameWidth, 0);
        paint(cr, frame);
        cairo_restore(cr);
    }
}

// Scans the whole table on each call; an image without captions simply gets no calls. The callback
// sees the table's own entry as const, so a painter that wants to alter one works on a copy, as
// PaintWordButton does.
void ForEachCaption(ImageId image, const std::function<void(const Caption&)>& paint)
{
    for (const Caption& caption : kCaptions) {
        if (caption.image == image) {
            paint(caption);
        }
    }
}

// Runs outside ForEachFrame: PaintCaption takes the canvas with the frame number and width, so the
// origin stays unshifted here.
void PaintCaptionsOf(ArtCanvas& canvas, const ImageSpec& spec, ArtColour colour)
{
    ForEachCaption(spec.id, [&](const Caption& caption) {
        for (int frame = 0; frame < spec.frames; ++frame) {
            PaintCaption(canvas, caption, colour, frame, spec.frameWidth);
        }
    });
}

// The size test is strict, so a caption of exactly 12 points counts as a label.
void PaintTitlesAndLabels(ArtCanvas& canvas, const ImageSpec& spec)
{
    ForEachCaption(spec.id, [&](const Caption& caption) {
        PaintCaption(canvas, caption, caption.style.pointSize > 12 ? palette::kCream : palette::kLabel);
    });
}

void PaintKnob(ArtCanvas& canvas, const ImageSpec& spec)
{
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        // Dividing by frames - 1 makes the last frame reach exactly 1: of 5 frames, frame 2 gives
        // 0.5 and frame 4 gives 1. A single frame would divide by zero, so it is held at 0.
        const double t = spec.frames > 1 ? frame / double(spec.frames - 1) : 0.0;
        const double cx = spec.frameWidth / 2.0;
        // Fixed rather than taken from the height. The outermost stroke is the light lip, at
        // radius 13.5 with a width of 0.8, so it reaches 13.9 and just fits under the top edge.
        // The same reach applies sideways, so a frame needs a width of about 28 to keep the ring
        // inside it.
        const double cy = 14;
        // Cairo's angles grow clockwise on screen because y points down. 0.75 pi is the lower
        // left, and a sweep of 1.5 pi ends at the lower right with the gap at the bottom; t = 0.5
        // gives 1.5 pi, straight up.
        const double start = 0.75 * M_PI;
        const double sweep = 1.5 * M_PI;
        const double angle = start + sweep * t;
        const double arc = 12.0;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The value track, a groove with a faint light lip, and its lit part up to the value.
        cairo_set_line_width(cr, 3.0);
        cairo_arc(cr, cx, cy, arc, start, start + sweep);
        SetColour(cr, {10, 9, 8, 235});
        cairo_stroke(cr);
        cairo_set_line_width(cr, 0.8);
        cairo_arc(cr, cx, cy, arc + 1.5, start, start + sweep);
        SetColour(cr, {255, 246, 214, 28});
        cairo_stroke(cr);
        // Frame 0 is the minimum and stays unlit; without this test the end dot alone would show
        // as a lit value.
        if (frame > 0) {
            // A wide translucent stroke goes first and the narrower solid one over it, leaving a
            // soft orange edge on both sides.
            cairo_set_line_width(cr, 3.4);
            cairo_arc(cr, cx, cy, arc, start, angle);
            SetColour(cr, palette::kOrange.WithAlpha(70));
            cairo_stroke(cr);
            cairo_set_line_width(cr, 2.2);
            cairo_arc(cr, cx, cy, arc, start, angle);
            SetColour(cr, palette::kOrange);
            cairo_stroke(cr);
            // The lit end reads as the value even where the arc is short.
            cairo_arc(cr, cx + arc * std::cos(angle), cy + arc * std::sin(angle), 1.3, 0, 2 * M_PI);
            SetColour(cr, Mix(palette::kOrange, {255, 244, 214}, 0.6));
            cairo_fill(cr);
        }
        // Shadow, a knurled skirt and a domed cap.
        cairo_arc(cr, cx + 0.4, cy + 1.4, 9.4, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
        cairo_fill(cr);
        cairo_pattern_t* skirt = cairo_pattern_create_linear(cx - 8, cy - 9, cx + 6, cy + 9);
        cairo_pattern_add_color_stop_rgb(skirt, 0, 0.55, 0.52, 0.47);
        cairo_pattern_add_color_stop_rgb(skirt, 1, 0.11, 0.10, 0.09);
        cairo_set_source(cr, skirt);
        cairo_arc(cr, cx, cy, 9.2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(skirt);
        cairo_set_line_width(cr, 0.7);
        // 24 notches, 15 degrees apart, between the cap's edge at 7.5 and the skirt's at 9.2. They
        // are gathered into one path and stroked once after the loop. Their angles do not depend
        // on the frame, so only the pointer and the lit arc show the turn.
        for (int k = 0; k < 24; ++k) {
            const double a = k * M_PI / 12;
            cairo_move_to(cr, cx + 7.9 * std::cos(a), cy + 7.9 * std::sin(a));
            cairo_line_to(cr, cx + 9.0 * std::cos(a), cy + 9.0 * std::sin(a));
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_stroke(cr);
        cairo_pattern_t* cap = cairo_pattern_create_radial(cx - 2.6, cy - 3.2, 0.4, cx, cy, 7.6);
        cairo_pattern_add_color_stop_rgb(cap, 0, 0.47, 0.45, 0.41);
        cairo_pattern_add_color_stop_rgb(cap, 0.55, 0.25, 0.24, 0.21);
        cairo_pattern_add_color_stop_rgb(cap, 1, 0.15, 0.14, 0.12);
        cairo_set_source(cr, cap);
        cairo_arc(cr, cx, cy, 7.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(cap);
        // The outline comes after the skirt and notches so that it covers their outer ends. The
        // faint light arc that follows runs from the left over the top to the upper right,
        // matching the gradients lit from the upper left.
        cairo_set_line_width(cr, 1);
        cairo_arc(cr, cx, cy, 9.2, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.85);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 7.5, M_PI * 1.05, M_PI * 1.7);
        cairo_set_source_rgba(cr, 1, 0.97, 0.88, 0.18);
        cairo_stroke(cr);
        // The pointer, light on a dark line so it shows at any angle.
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        cairo_set_line_width(cr, 3.0);
        cairo_move_to(cr, cx + 2.4 * c, cy + 2.4 * s);
        cairo_line_to(cr, cx + 8.2 * c, cy + 8.2 * s);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.9);
        cairo_move_to(cr, cx + 2.6 * c, cy + 2.6 * s);
        cairo_line_to(cr, cx + 8.0 * c, cy + 8.0 * s);
        SetColour(cr, palette::kCream);
        cairo_stroke(cr);
    });
}

void PaintSwitch(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Toggle mode: frame 0 is on, frame 1 off (and shown while pressed).
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const bool on = frame == 0;
        const double w = spec.frameWidth;
        const double h = spec.frameHeight;
        // Off doubles as the sunken look, so the pressed flag is the inverse of on.
        ButtonBody(cr, {2, 2, w - 4, h - 4}, 3.5, !on);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double y = h / 2;
        // The glow has to precede the bar, or it would tint the bar's own colour.
        if (on) {
            Glow(cr, w / 2, y, 7, palette::kOrange.WithAlpha(120));
        }
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, w / 2 - 4, y);
        cairo_line_to(cr, w / 2 + 4, y);
        SetColour(cr, on ? Mix(palette::kOrange, {255, 240, 200}, 0.35) : ArtColour{96, 80, 58});
        cairo_stroke(cr);
        if (!on) {
            // The unlit bar still reads as a light under glass.
            cairo_set_line_width(cr, 1);
            cairo_move_to(cr, w / 2 - 3.5, y - 0.5);
            cairo_line_to(cr, w / 2 + 3.5, y - 0.5);
            SetColour(cr, {150, 130, 100, 90});
            cairo_stroke(cr);
        }
    });
}

// Draws one box at the canvas's origin and does not look at spec.frames, so it suits an image of a
// single frame.
void PaintLightBox(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Uniform along its width but for the rounded ends, so that the menu box cut to any width with
    // its 7-px end caps looks whole.
    LightBox(canvas.Cairo(), {0, 0, double(spec.frameWidth), double(spec.frameHeight)}, 3);
}

void PaintLed(ArtCanvas& canvas, const ImageSpec& spec)
{
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const double c = spec.frameWidth / 2.0;
        // Taking 2.8 off the half width leaves room for the bezel's 1.1 and part of the halo; the
        // frame must be wider than 5.6 for the radius to stay positive. A width of 12 gives a
        // radius of 3.2. Only frame 1 is lit.
        LedLens(cr, c, spec.frameHeight / 2.0, c - 2.8, LedColour(spec.id), frame == 1);
    });
}

void PaintTitleButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const double w = spec.frameWidth;
        const double h = spec.frameHeight;
        // Keep on top toggles (frame 0 on); close and collapse are pulses (frame 1 pressed).
        const bool toggle = spec.id == kKeepOnTopButton;
        // The two kinds of button number their frames the opposite way: a toggle lights up in
        // frame 0, a pulse in frame 1. The toggle is never drawn sunk, so its state shows in the
        // ink alone.
        const bool lit = toggle ? frame == 0 : frame == 1;
        ButtonBody(cr, {1, 1, w - 2, h - 2}, 3.5, !toggle && frame == 1);
        const ArtColour ink = lit ? palette::kOrange : palette::kCream.WithAlpha(215);
        SetColour(cr, ink);
        cairo_set_line_width(cr, 1.7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        const double cx = w / 2;
        // The symbol moves down half a pixel together with the sinking body.
        const double cy = h / 2 + (frame == 1 && !toggle ? 0.5 : 0);
        if (spec.id == kCloseButton) {
            // Both strokes of the cross share one path. Stroked separately, the translucent cream
            // would add up where they meet and show a brighter spot.
            cairo_move_to(cr, cx - 3.5, cy - 3.5);
            cairo_line_to(cr, cx + 3.5, cy + 3.5);
            cairo_move_to(cr, cx + 3.5, cy - 3.5);
            cairo_line_to(cr, cx - 3.5, cy + 3.5);
            cairo_stroke(cr);
        } else if (spec.id == kCollapseButton) {
            cairo_move_to(cr, cx - 4, cy + 3.5);
            cairo_line_to(cr, cx + 4, cy + 3.5);
            cairo_stroke(cr);
        } else {
            // An arrow up over a bar: stays above the others.
            cairo_move_to(cr, cx - 4.5, cy + 4.5);
            cairo_line_to(cr, cx + 4.5, cy + 4.5);
            cairo_stroke(cr);
            // The bar is stroked before this, as the fill below would otherwise use up its path
            // without drawing it. The stem afterwards starts half a pixel inside the triangle's
            // base, so no gap shows between them.
            Triangle(cr, cx, cy - 5, cx + 4, cy - 0.5, cx - 4, cy - 0.5);
            cairo_fill(cr);
            cairo_move_to(cr, cx, cy - 1);
            cairo_line_to(cr, cx, cy + 2.2);
            cairo_stroke(cr);
        }
    });
}

void PaintCommandButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Pulse: frame 1 while pressed.
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const double w = spec.frameWidth;
        const double h = spec.frameHeight;
        const bool pressed = frame == 1;
        ButtonBody(cr, {1, 1, w - 2, h - 2}, 4, pressed);
        const double dy = pressed ? 0.5 : 0;
        if (pressed) {
            Glow(cr, w / 2, h / 2 + dy, 9, palette::kOrange.WithAlpha(90));
        }
        SetColour(cr, pressed ? palette::kOrange : palette::kCream.WithAlpha(225));
        // The triangle reaches 3 to the left and 4.5 to the right of the middle. That puts its
        // centre of area only half a pixel off centre, so it looks centred although its box is
        // not.
        Triangle(cr, w / 2 - 3, h / 2 - 4.5 + dy, w / 2 + 4.5, h / 2 + dy, w / 2 - 3, h / 2 + 4.5 + dy);
        cairo_fill(cr);
    });
}

void PaintOnOffButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    // A radio-like button: frame 1 is on.
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const double c = spec.frameWidth / 2.0;
        const double cy = spec.frameHeight / 2.0;
        const bool on = frame == 1;
        // The body drawn next has a radius one pixel smaller, so this dark disc remains as a rim.
        // Both radii come from the width alone, so the frame needs to be about square.
        cairo_arc(cr, c, cy, c - 0.5, 0, 2 * M_PI);
        SetColour(cr, palette::kWellDeep);
        cairo_fill(cr);
        cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, spec.frameHeight - 1);
        cairo_pattern_add_color_stop_rgb(body, 0, 0.34, 0.32, 0.28);
        cairo_pattern_add_color_stop_rgb(body, 1, 0.16, 0.15, 0.13);
        cairo_set_source(cr, body);
        cairo_arc(cr, c, cy, c - 1.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(body);
        if (on) {
            Glow(cr, c, cy, c, palette::kOrange.WithAlpha(110));
        }
        SetColour(cr, on ? Mix(palette::kOrange, {255, 240, 200}, 0.3) : palette::kCream.WithAlpha(120));
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The ring of a power sign, open at the top: 0.75 radians are left out on either side of
        // straight up, a gap of about 86 degrees. Adding 2 pi keeps the end angle above the start,
        // so the arc runs clockwise through the bottom. The stem below stands in the gap.
        cairo_arc(cr, c, cy + 0.5, 3.8, -M_PI / 2 + 0.75, -M_PI / 2 - 0.75 + 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, c, cy - 4.2);
        cairo_line_to(cr, c, cy - 0.2);
        cairo_stroke(cr);
    });
}

void PaintStepButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Next is an arrow up, previous an arrow down; frame 1 while pressed.
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const double w = spec.frameWidth;
        const double h = spec.frameHeight;
        const bool pressed = frame == 1;
        ButtonBody(cr, {1, 1, w - 2, h - 2}, 3.5, pressed);
        const double cx = w / 2;
        const double cy = h / 2 + (pressed ? 0.5 : 0);
        SetColour(cr, pressed ? palette::kOrange : palette::kCream.WithAlpha(225));
        // Any id other than kNextPresetButton gets the downward arrow, which is the upward one
        // mirrored about cy.
        if (spec.id == kNextPresetButton) {
            Triangle(cr, cx, cy - 3.5, cx + 4.5, cy + 3, cx - 4.5, cy + 3);
        } else {
            Triangle(cr, cx, cy + 3.5, cx + 4.5, cy - 3, cx - 4.5, cy - 3);
        }
        cairo_fill(cr);
    });
}

void PaintWordButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        ButtonBody(cr, {0, 0, double(spec.frameWidth), double(spec.frameHeight)}, 4, frame == 1);
    });
    // The words come after all the bodies, which would otherwise cover them. Frames 0 and 1 are
    // addressed directly instead of looping over spec.frames, so the image is expected to have
    // exactly these two states.
    ForEachCaption(spec.id, [&](const Caption& caption) {
        PaintCaption(canvas, caption, palette::kCream.WithAlpha(235), 0, spec.frameWidth);
        // The table entry is const, so the pressed word is a shifted copy. Top and bottom both
        // move by one, which keeps the caption's height; the sums are computed as int, hence the
        // casts back to 16 bits.
        Caption pressed = caption;
        pressed.top = static_cast<std::int16_t>(pressed.top + 1);
        pressed.bottom = static_cast<std::int16_t>(pressed.bottom + 1);
        PaintCaption(canvas, pressed, palette::kOrange, 1, spec.frameWidth);
    });
}

void PaintDiscardButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    // An arrow turning back: discard changes, and the store dialog's Cancel.
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const double w = spec.frameWidth;
        const double h = spec.frameHeight;
        const bool pressed = frame == 1;
        ButtonBody(cr, {0, 0, w, h}, 4, pressed);
        const double cx = w / 2;
        const double cy = h / 2 + (pressed ? 0.5 : 0);
        SetColour(cr, pressed ? palette::kOrange : palette::kCream.WithAlpha(225));
        cairo_set_line_width(cr, 1.7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Starts at the left, just above the middle, and runs clockwise over the top to slightly
        // past the bottom.
        cairo_arc(cr, cx, cy, 4.5, -M_PI * 0.95, M_PI * 0.55);
        cairo_stroke(cr);
        // The arc's starting point again: cos(-0.95 pi) equals -cos(0.05 pi), and likewise for the
        // sine, giving about cx - 4.44 and cy - 0.70. The head sits there pointing down, so the
        // arrow reads as turning anticlockwise. A change to the arc's start must be made here too.
        const double ax = cx - 4.5 * std::cos(M_PI * 0.05);
        const double ay = cy - 4.5 * std::sin(M_PI * 0.05);
        Triangle(cr, ax - 3.2, ay - 0.8, ax + 2.2, ay - 1.4, ax - 0.3, ay + 3.4);
        cairo_fill(cr);
    });
}

void PaintPotControlButton(ArtCanvas& canvas, const ImageSpec& spec)
{
    // The knobs' drag mode: frame 0 circular drags, frame 1 linear (up and down).
    ForEachFrame(canvas, spec, [&](cairo_t* cr, int frame) {
        const double w = spec.frameWidth;
        const double h = spec.frameHeight;
        ButtonBody(cr, {1, 1, w - 2, h - 2}, 4, false);
        // In linear mode the little knob moves 4 to the left to make room for the double arrow,
        // whose line stands 6 to the right of the middle.
        const double kx = frame == 0 ? w / 2 : w / 2 - 4;
        const double ky = h / 2;
        cairo_arc(cr, kx, ky, 4, 0, 2 * M_PI);
        SetColour(cr, palette::kWellDeep);
        // Keeps the circle's path so that the stroke below can outline it.
        cairo_fill_preserve(cr);
        SetColour(cr, palette::kCream.WithAlpha(200));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, kx, ky);
        cairo_line_to(cr, kx, ky - 3.2);
        cairo_stroke(cr);
        SetColour(cr, palette::kOrange);
        cairo_set_line_width(cr, 1.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        if (frame == 0) {
            cairo_arc(cr, kx, ky, 7.5, -M_PI * 0.95, -M_PI * 0.2);
            cairo_stroke(cr);
            // The end point of the arc above, about 6.07 right of and 4.41 above the knob's
            // centre; the head there points down, along the clockwise turn.
            const double ax = kx + 7.5 * std::cos(-M_PI * 0.2);
            const double ay = ky + 7.5 * std::sin(-M_PI * 0.2);
            Triangle(cr, ax + 2.2, ay - 1.6, ax - 0.8, ay + 2.6, ax - 2.2, ay - 1.6);
            cairo_fill(cr);
        } else {
            const double ax = w / 2 + 6;
            cairo_move_to(cr, ax, ky - 4);
            cairo_line_to(cr, ax, ky + 4);
            cairo_stroke(cr);
            // The heads' bases lie at 3.5 from the middle while the line reaches 4, so the parts
            // overlap and join without a gap.
            Triangle(cr, ax, ky - 7, ax + 2.6, ky - 3.5, ax - 2.6, ky - 3.5);
            cairo_fill(cr);
            Triangle(cr, ax, ky + 7, ax + 2.6, ky + 3.5, ax - 2.6, ky + 3.5);
            cairo_fill(cr);
        }
    });
}
