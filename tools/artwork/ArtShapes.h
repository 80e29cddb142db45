#pragma once

#include <cstdint>

#include "tools/artwork/ArtCanvas.h"

// The artwork's palette: dark warm grey-brown panels, cream text, an orange accent, light value
// boxes; in tune with the colours the page's code draws (labels, curves, waveform frames).
namespace palette {
inline constexpr ArtColour kPageTop{49, 45, 40};
inline constexpr ArtColour kPageBottom{29, 27, 24};
inline constexpr ArtColour kPanelTop{64, 59, 52};
inline constexpr ArtColour kPanelBottom{49, 46, 41};
inline constexpr ArtColour kRaisedTop{78, 72, 63};
inline constexpr ArtColour kRaisedBottom{56, 52, 46};
inline constexpr ArtColour kBorder{17, 15, 13};
inline constexpr ArtColour kHighlight{255, 246, 214, 30};
inline constexpr ArtColour kWell{24, 22, 19};
inline constexpr ArtColour kWellDeep{15, 14, 12};
inline constexpr ArtColour kGroove{118, 113, 91};  // the code's waveform frame
inline constexpr ArtColour kCream{255, 250, 208};
inline constexpr ArtColour kLabel{255, 255, 255, 181};  // the page's label font
inline constexpr ArtColour kDimText{206, 200, 172};
inline constexpr ArtColour kOrange{255, 173, 0};  // the preset number's
inline constexpr ArtColour kOrangeDeep{206, 112, 10};
inline constexpr ArtColour kBoxTop{243, 239, 219};
inline constexpr ArtColour kBoxBottom{219, 213, 188};
inline constexpr ArtColour kBoxBorder{92, 86, 68};
inline constexpr ArtColour kGreen{120, 235, 90};
inline constexpr ArtColour kRed{255, 70, 44};
inline constexpr ArtColour kAmber{255, 180, 30};
}  // namespace palette

// A rectangle in cairo's units.
struct ArtBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

void SetColour(cairo_t* cr, ArtColour colour);
ArtColour Mix(ArtColour a, ArtColour b, double t);
ArtColour Scaled(ArtColour c, double factor);

// Paths.
void RoundedRectPath(cairo_t* cr, const ArtBox& box, double radius);
// Only the top corners rounded.
void TabPath(cairo_t* cr, const ArtBox& box, double radius);

// Fills the current path with a vertical gradient from y0 to y1 and clears the path.
void FillVertical(cairo_t* cr, double y0, double y1, ArtColour top, ArtColour bottom);

// A raised, rounded panel: its fill, a light line along its top inside and a dark outline.
void RaisedPanel(cairo_t* cr, const ArtBox& box, double radius, ArtColour top, ArtColour bottom);
// A recess: dark fill, a shadow along its top inside and a faint light edge below.
void InsetWell(cairo_t* cr, const ArtBox& box, double radius, ArtColour fill);
// A section pressed into a panel behind a group of controls: a shade darker, a shadow under its
// top edge (the fill), and its edge, dark above and faintly light along the bottom.
void PressedSectionFill(cairo_t* cr, const ArtBox& box);
void PressedSectionEdge(cairo_t* cr, const ArtBox& box);
// The glass behind a display that draws only its curve and frame: near black, a little lighter
// towards its middle, sunk into the panel.
void DisplayScreen(cairo_t* cr, const ArtBox& box);
// The light boxes of values, menus and names.
void LightBox(cairo_t* cr, const ArtBox& box, double radius);
// A soft round glow of the colour, fading to nothing at `radius`.
void Glow(cairo_t* cr, double cx, double cy, double radius, ArtColour colour);
// A grooved line from (x0, y) to (x1, y): a dark line over a faint light one.
void GrooveLine(cairo_t* cr, double x0, double x1, double y);

// A fine, even grain over the whole canvas (for the page), the same on every run.
void AddGrain(ArtCanvas& canvas, int amplitude, std::uint32_t seed);
