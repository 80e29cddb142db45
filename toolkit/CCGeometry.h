#pragma once

#include <algorithm>
#include <cstdint>

// Toolkit window coordinates: integers, origin at the top left, y growing downwards.

struct CCPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const CCPoint&, const CCPoint&) = default;
};

struct CCSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const CCSize&, const CCSize&) = default;
};

// {left, top, right, bottom}; right and bottom are exclusive.
struct CCRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(std::int32_t x, std::int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Contains(const CCPoint& p) const { return Contains(p.x, p.y); }
    bool Intersects(const CCRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // The common part; empty (all zero) when the two do not overlap.
    CCRect Intersection(const CCRect& o) const
    {
        CCRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        return r.IsEmpty() ? CCRect{} : r;
    }
    // The smallest rectangle holding both; an empty side does not count.
    CCRect Union(const CCRect& o) const
    {
        if (IsEmpty()) {
            return o;
        }
        if (o.IsEmpty()) {
            return *this;
        }
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    CCRect Offset(std::int32_t dx, std::int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }

    friend bool operator==(const CCRect&, const CCRect&) = default;
};

// Four bytes R, G, B, A.
struct CCColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const CCColor&, const CCColor&) = default;
};
