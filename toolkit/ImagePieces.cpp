/*
 * Draws parts of an image without reading outside it. The end-cap function builds a narrow box
 * from two pieces, each cut to the image by DrawImagePiece, and hands the uncut case straight to
 * the context.
 */
#include "toolkit/ImagePieces.h"

#include <algorithm>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCDrawContext.h"

void DrawImagePiece(CCDrawContext* context, CCBitmap* image, const CCPoint& destination, const CCPoint& source,
                    const CCSize& size)
{
    if (context == nullptr || image == nullptr) {
        return;
    }
    // Wide arithmetic: sizes and offsets come from ranges and values that may be extreme.
    const std::int64_t left = std::max<std::int64_t>(source.x, 0);
    const std::int64_t top = std::max<std::int64_t>(source.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{source.x} + size.width, image->Width());
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{source.y} + size.height, image->Height());
    if (right <= left || bottom <= top) {
        return;
    }
    // Moves the destination by what was cut off at the left and top. With source.x -5, width 20
    // and an image 10 wide, left is 0 and right 10, so 10 columns are drawn 5 pixels right of
    // destination.x.
    const CCPoint at{static_cast<std::int32_t>(destination.x + (left - source.x)),
                     static_cast<std::int32_t>(destination.y + (top - source.y))};
    context->DrawBitmap(image, at, {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)},
                        {static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)});
}

void DrawImageWithEndCap(CCDrawContext* context, CCBitmap* image, const CCRect& box, std::int32_t endCapWidth)
{
    if (context == nullptr || image == nullptr) {
        return;
    }
    const std::int32_t width = box.Width();
    const std::int32_t height = box.Height();
    // For a box 60 wide, an image 100 wide and a cap of 10, columns 0 to 49 come first, then
    // columns 90 to 99 at the box's right edge.
    if (width < image->Width()) {
        DrawImagePiece(context, image, {box.left, box.top}, {0, 0}, {width - endCapWidth, height});
        DrawImagePiece(context, image, {box.right - endCapWidth, box.top}, {image->Width() - endCapWidth, 0},
                       {endCapWidth, height});
    } else {
        context->DrawBitmap(image, {box.left, box.top}, {0, 0}, {0, 0});
    }
}
