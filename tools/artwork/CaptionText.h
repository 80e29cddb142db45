#pragma once

#include <cstdint>
#include <vector>

#include "editor/PageArtwork.h"
#include "toolkit/CCGeometry.h"
#include "tools/artwork/ArtCanvas.h"

// Texts drawn by the toolkit's own fonts: the coverage of a text drawn into a rectangle of a
// width x height image exactly as a text control of that rectangle draws it on the page.
// Needs the font system (CCFontManager::Init).
std::vector<std::uint8_t> TextCoverage(std::int32_t width, std::int32_t height, const artwork::CaptionStyle& style,
                                       const char* text, const CCRect& rect, std::int32_t align);

// Paints a text in a colour onto the canvas, into the rectangle moved right by `dx`.
void PaintText(ArtCanvas& canvas, const artwork::CaptionStyle& style, const char* text, const CCRect& rect,
               std::int32_t align, ArtColour colour, std::int32_t dx = 0);

// Where a caption of the table leaves ink in a width x height image: the smallest rectangle
// holding every pixel it covers (empty when it covers none).
CCRect InkBounds(std::int32_t width, std::int32_t height, const artwork::Caption& caption);

// Paints a caption of the table into frame `frame` of a canvas whose frames are `frameWidth` wide.
void PaintCaption(ArtCanvas& canvas, const artwork::Caption& caption, ArtColour colour, std::int32_t frame = 0,
                  std::int32_t frameWidth = 0);
