/*
 * Turns a cursor code into a platform pointer shape by searching a small table, then hands the
 * shape to the cursor host.
 */
#include "toolkit/Cursor.h"

#include "platform/CursorHost.h"

namespace {

struct CursorEntry {
    std::int32_t code;
    platform::CursorShape shape;
};

constexpr CursorEntry kCursorTable[] = {
    {kCursorPointingHand, platform::CursorShape::PointingHand},
    {kCursorArrow, platform::CursorShape::Arrow},
    {kCursorKnobLinear, platform::CursorShape::OpenHand},
    {kCursorKnobCircular, platform::CursorShape::OpenHand},
    {kCursorKnobHorizontal, platform::CursorShape::ResizeLeftRight},
    {kCursorResizeUpDown, platform::CursorShape::ResizeUpDown},
    {kCursorOpenHand, platform::CursorShape::OpenHand},
};

}  // namespace

void SetCursorCode(std::int32_t code)
{
    // The arrow stands unless an entry matches, so code 0 shows the arrow, while 303 and 306 both
    // show the open hand.
    platform::CursorShape shape = platform::CursorShape::Arrow;
    for (const CursorEntry& entry : kCursorTable) {
        if (entry.code == code) {
            shape = entry.shape;
        }
    }
    platform::GetCursorHost().SetShape(shape);
}
