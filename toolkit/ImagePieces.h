#pragma once

#include <cstdint>

#include "toolkit/CCGeometry.h"

class CCBitmap;
class CCDrawContext;

// Drawing parts of an image, as the controls that show a piece of a picture do.

// The image's part that starts at `source` with `size`, drawn at `destination`. The part is cut
// to the image first (the destination moving with it); one left without width or height draws
// nothing. (A plain DrawBitmap of width 0 would draw the whole image.)
void DrawImagePiece(CCDrawContext* context, CCBitmap* image, const CCPoint& destination, const CCPoint& source,
                    const CCSize& size);

// A box picture with a right end cap, never stretched: a box narrower than the image shows the
// image's left part up to the cap and then its last `endCapWidth` columns at the box's right
// edge, both of the box's height; a box as wide or wider shows the whole image at its top-left.
void DrawImageWithEndCap(CCDrawContext* context, CCBitmap* image, const CCRect& box, std::int32_t endCapWidth);
