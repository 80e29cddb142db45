#include <cairo.h>

#include <cmath>

#include "tools/artwork/ArtShapes.h"
#include "tools/artwork/ArtworkPainters.h"
#include "tools/artwork/CaptionText.h"

using namespace artwork;

namespace {

constexpr ArtColour kSectionTop{70, 65, 57};
constexpr ArtColour kSectionBottom{55, 51, 45};

// The row the knob sections of every effect panel start at (the knobs' captions begin 15 below).
constexpr double kSectionsTop = 54;
// Where the volume panel shows the envelope's frame (kEnvelopeFrame).
constexpr double kEnvelopeFrameX = 247;
constexpr double kEnvelopeFrameY = 38;
// Where the LFO and limiter panels show the envelope knob's frame (kEnvelopeKnobFrame).
constexpr double kEnvelopeKnobFrameY = 30;

// The places of the page's knob rows and displays in each panel's image, which the panels' art
// frames: a recessed section behind a group of knobs (with its captions and value boxes, both
// rows of an end-value triple), a dark screen behind a display (the code draws only its curve and
// frame, at the display's rect).
struct PanelArt {
    ImageId image;
    bool screen;
    ArtBox box;
};

constexpr PanelArt kPanelArt[] = {
    // Gate: p34 to p37 at (181 + 60k, 82).
    {kGatePanel, false, {158, kSectionsTop, 258, 88}},
    // Compressor: the triples of p38 to p42 at (152 + 60k, 82), the row markers at 137.
    {kCompressorPanel, false, {128, kSectionsTop, 318, 132}},
    // Limiter: the triples of p83 and p84 at (241, 82) and (301, 82), the row markers at 227.
    {kLimiterPanel, false, {216, kSectionsTop, 142, 132}},
    // Volume: the pedal curve display {0, 71, 120, 175}. The triple of p72 gets no section: its row
    // markers at 180 touch the toggle level's frame (121 to 179). Where the envelope's frame
    // stands with the Envelope source, the same section, empty and titled for it.
    {kVolumePanel, true, {0, 71, 120, 104}},
    {kVolumePanel, false, {kEnvelopeFrameX, kSectionsTop, 300, 164}},
    // The volume envelope's frame at (247, 38): p76 to p80 at (252 + 60k, 82), p82 at (492, 162),
    // the envelope display {246, 139, 465, 216}.
    {kEnvelopeFrame, false, {0, kSectionsTop - kEnvelopeFrameY, 300, 164}},
    {kEnvelopeFrame, true, {0, 101, 218, 77}},
    // The envelope knob's frame at (10, 30), its knob at (23, 70); the toggle level's at (121, 103).
    {kEnvelopeKnobFrame, false, {0, kSectionsTop - kEnvelopeKnobFrameY, 60, 66}},
    {kTogglePanel, false, {0, 0, 58, 95}},
    // LFO: where LFO B's sub-panel {155, 116, 571, 229} stands while it is shown.
    {kLfoPanel, false, {155, 116, 416, 112}},
    // LFO sub-panel: the waveform display {221, 1, 335, 52}.
    {kLfoSubPanel, true, {221, 1, 114, 51}},
};

// Leaves out of cairo's clip the ink of the image's section titles that cross the row y, with a
// little room either side, so that a section's edge stops short of its title.
void ClipTitlesOnRow(ArtCanvas& canvas, ImageId image, double y)
{
    cairo_t* cr = canvas.Cairo();
    cairo_rectangle(cr, 0, 0, canvas.Width(), canvas.Height());
    ForEachCaption(image, [&](const Caption& caption) {
        if (caption.style != kSectionCaption || y < caption.top || y > caption.bottom) {
            return;
        }
        const CCRect ink = InkBounds(canvas.Width(), canvas.Height(), caption);
        if (ink.right > ink.left) {
            cairo_rectangle(cr, ink.left - 5, caption.top, ink.right - ink.left + 10, caption.bottom - caption.top);
        }
    });
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A section pressed into the panel, its edge stopping short of its title.
void Section(ArtCanvas& canvas, ImageId image, const ArtBox& box)
{
    cairo_t* cr = canvas.Cairo();
    PressedSectionFill(cr, box);
    cairo_save(cr);
    ClipTitlesOnRow(canvas, image, box.y + 0.5);
    PressedSectionEdge(cr, box);
    cairo_restore(cr);
}

void PaintPanelArt(ArtCanvas& canvas, ImageId image)
{
    for (const PanelArt& art : kPanelArt) {
        if (art.image == image) {
            art.screen ? DisplayScreen(canvas.Cairo(), art.box) : Section(canvas, image, art.box);
        }
    }
}

// The image's captions: the section titles printed dim, the others in the labels' colour.
void PaintPanelCaptions(ArtCanvas& canvas, const ImageSpec& spec)
{
    ForEachCaption(spec.id, [&](const Caption& caption) {
        const bool title = caption.style == kSectionCaption;
        PaintCaption(canvas, caption, title ? palette::kDimText.WithAlpha(170) : palette::kLabel);
    });
}

}  // namespace

void PaintEffectPanel(ArtCanvas& canvas, const ImageSpec& spec)
{
    cairo_t* cr = canvas.Cairo();
    RaisedPanel(cr, {0, 0, double(spec.frameWidth), double(spec.frameHeight)}, 6, kSectionTop, kSectionBottom);
    PaintPanelArt(canvas, spec.id);
    PaintPanelCaptions(canvas, spec);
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
    PaintPanelArt(canvas, spec.id);
    PaintPanelCaptions(canvas, spec);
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
    if (spec.id == kEnvelopeFrame) {
        // Opaque: the volume panel's own colours at its place, so that the empty section the panel
        // shows there without the Envelope source, title and all, is covered.
        const ImageSpec* panel = Find(kVolumePanel);
        cairo_t* cr = canvas.Cairo();
        cairo_rectangle(cr, 0, 0, spec.frameWidth, spec.frameHeight);
        FillVertical(cr, -kEnvelopeFrameY, panel->frameHeight - kEnvelopeFrameY, kSectionTop, kSectionBottom);
    }
    PaintPanelArt(canvas, spec.id);
    PaintPanelCaptions(canvas, spec);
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
    // The slot rows of the setlist panel: two columns 276 apart, rows 32 apart from y 30, their
    // column headings at y 10.
    cairo_t* cr = canvas.Cairo();
    const double w = spec.frameWidth;
    const double h = spec.frameHeight;
    InsetWell(cr, {0, 0, w, h}, 6, {40, 37, 32});
    // The headings' band a shade darker, every other slot row a shade lighter.
    cairo_rectangle(cr, 3, 4, w - 6, 22);
    SetColour(cr, {0, 0, 0, 40});
    cairo_fill(cr);
    for (int row = 0; row < 10; ++row) {
        if (row % 2 == 1) {
            cairo_rectangle(cr, 3, 30 + 32 * row - 8, w - 6, 32);
            SetColour(cr, {255, 246, 214, 9});
            cairo_fill(cr);
        }
    }
    // A groove between the columns, in the gap between the first column's preset menus (to 266)
    // and the second column's slot names.
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 271.5, 8);
    cairo_line_to(cr, 271.5, h - 8);
    SetColour(cr, palette::kBorder.WithAlpha(150));
    cairo_stroke(cr);
    cairo_move_to(cr, 272.5, 8);
    cairo_line_to(cr, 272.5, h - 8);
    SetColour(cr, palette::kHighlight);
    cairo_stroke(cr);
}

namespace {

// The pedal itself, seen from its side, in a box of 210 x 110 whose top left is (x, y): the base
// with its jacks, light and name, the treadle hinged at the heel, and a shadow on the floor.
void PedalPicture(ArtCanvas& canvas, double x, double y)
{
    cairo_t* cr = canvas.Cairo();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The floor's shadow.
    cairo_save(cr);
    cairo_translate(cr, 105, 99);
    cairo_scale(cr, 1, 0.12);
    cairo_pattern_t* floor = cairo_pattern_create_radial(0, 0, 10, 0, 0, 100);
    cairo_pattern_add_color_stop_rgba(floor, 0, 0, 0, 0, 0.55);
    cairo_pattern_add_color_stop_rgba(floor, 1, 0, 0, 0, 0);
    cairo_set_source(cr, floor);
    cairo_arc(cr, 0, 0, 100, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(floor);
    cairo_restore(cr);
    // The treadle's side cover, shadowed under the plate, from the hinge to the toe.
    const double pivotX = 22;
    const double pivotY = 66;
    const double tilt = -0.17;
    const double length = 184;
    const double toeX = pivotX + length * std::cos(tilt);
    const double toeY = pivotY + length * std::sin(tilt);
    cairo_move_to(cr, pivotX, pivotY + 6);
    cairo_line_to(cr, toeX - 6, toeY + 8);
    cairo_line_to(cr, toeX - 10, 72);
    cairo_line_to(cr, pivotX + 4, 72);
    cairo_close_path(cr);
    FillVertical(cr, toeY, 72, {44, 41, 37}, {22, 21, 19});
    // The base.
    RoundedRectPath(cr, {8, 70, 194, 27}, 5);
    FillVertical(cr, 70, 97, {82, 77, 69}, {30, 28, 25});
    cairo_rectangle(cr, 12, 70.5, 186, 1);
    SetColour(cr, {255, 246, 214, 60});
    cairo_fill(cr);
    RoundedRectPath(cr, {8.5, 70.5, 193, 26}, 4.5);
    SetColour(cr, palette::kBorder.WithAlpha(220));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Feet.
    for (const double fx : {18.0, 176.0}) {
        RoundedRectPath(cr, {fx, 96, 16, 4}, 1.5);
        SetColour(cr, {14, 13, 12});
        cairo_fill(cr);
    }
    // Input and output jacks, and the light.
    for (const double jx : {24.0, 186.0}) {
        cairo_arc(cr, jx, 84, 4.2, 0, 2 * M_PI);
        SetColour(cr, {120, 114, 100});
        cairo_fill(cr);
        cairo_arc(cr, jx, 84, 2.4, 0, 2 * M_PI);
        SetColour(cr, {10, 9, 8});
        cairo_fill(cr);
    }
    Glow(cr, 166, 84, 6, palette::kOrange.WithAlpha(150));
    cairo_arc(cr, 166, 84, 1.8, 0, 2 * M_PI);
    SetColour(cr, Mix(palette::kOrange, palette::kCream, 0.4));
    cairo_fill(cr);
    // The treadle: a metal plate with a rubber grip, on its hinge.
    cairo_save(cr);
    cairo_translate(cr, pivotX, pivotY);
    cairo_rotate(cr, tilt);
    RoundedRectPath(cr, {-6, -6, length + 6, 14}, 4.5);
    FillVertical(cr, -6, 8, {176, 168, 150}, {66, 62, 55});
    RoundedRectPath(cr, {-5.5, -5.5, length + 5, 13}, 4);
    SetColour(cr, palette::kBorder.WithAlpha(200));
    cairo_stroke(cr);
    RoundedRectPath(cr, {6, -12, length - 16, 7}, 2.5);
    FillVertical(cr, -12, -5, {52, 49, 44}, {20, 19, 17});
    cairo_set_line_width(cr, 1);
    for (double rx = 10; rx < length - 12; rx += 5) {
        cairo_move_to(cr, rx + 0.5, -11.5);
        cairo_line_to(cr, rx + 0.5, -6);
    }
    SetColour(cr, {255, 246, 214, 26});
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_arc(cr, pivotX, pivotY + 1, 6, 0, 2 * M_PI);
    FillVertical(cr, pivotY - 5, pivotY + 7, {150, 142, 126}, {50, 47, 42});
    cairo_arc(cr, pivotX, pivotY + 1, 1.8, 0, 2 * M_PI);
    SetColour(cr, {20, 19, 17});
    cairo_fill(cr);
    cairo_restore(cr);
}

// Where the pedal's picture stands in the device tab's background: in the left column, under the
// footswitches.
constexpr double kPedalPictureX = 38;
constexpr double kPedalPictureY = 268;

}  // namespace

void PaintDeviceBackground(ArtCanvas& canvas, const ImageSpec& spec)
{
    // Plates behind the groups of the device tab's controls (in the tab panel at (14, 12)): two
    // columns, the left one from x 14, the right one from x 305, and the information texts in
    // one plate across the bottom.
    cairo_t* cr = canvas.Cairo();
    const ArtBox plates[] = {
        {0, 8, 286, 122},     // name, reset, firmware, knob control
        {0, 158, 286, 88},    // the footswitches
        {291, 8, 278, 182},   // instrument, switch, bypass, hold, display, tuner
        {291, 196, 278, 198}, // the four knobs
        {0, 400, 569, 113},   // versions and id
    };
    for (const ArtBox& box : plates) {
        RaisedPanel(cr, box, 6, kSectionTop, kSectionBottom);
    }
    PedalPicture(canvas, kPedalPictureX, kPedalPictureY);
    ForEachCaption(spec.id, [&](const Caption& caption) {
        PaintCaption(canvas, caption, caption.style == kSectionCaption ? palette::kCream.WithAlpha(150) : palette::kLabel);
    });
}
