#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// A rectangle of whole pixels, origin at the top left; right and bottom are exclusive.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // The common part; all zero when the two do not overlap.
    PixelRect Intersection(const PixelRect& o) const
    {
        PixelRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.IsEmpty() ? PixelRect{} : r;
    }

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace platform
