#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/PixelRect.h"

namespace platform {

// A path in page coordinates (origin at the top left, y growing downwards, whole numbers on pixel
// edges). A line or curve without a current point is dropped, so stroking an emptied path and then
// adding a line draws nothing.
class Path {
public:
    enum class Verb { kMove, kLine, kCurve };
    struct Segment {
        Verb verb;
        // kMove and kLine use (x3, y3); kCurve has control points (x1, y1), (x2, y2) and ends at (x3, y3).
        double x1, y1, x2, y2, x3, y3;
    };

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Clear();

    bool HasCurrentPoint() const { return m_hasCurrentPoint; }
    const std::vector<Segment>& Segments() const { return m_segments; }

private:
    std::vector<Segment> m_segments;
    bool m_hasCurrentPoint = false;
};

enum class LineCap { kButt, kRound, kSquare };
enum class LineJoin { kMiter, kRound, kBevel };

struct StrokeStyle {
    double width = 1.0;
    LineCap cap = LineCap::kSquare;
    LineJoin join = LineJoin::kMiter;
    double miterLimit = 1.0;
    std::vector<double> dashes;  // on, off, on, … lengths; empty for a solid line
    double dashPhase = 0.0;

    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

// 8-bit anti-aliased coverage over `box`; row r starts at coverage[r * stride].
struct CoverageMask {
    PixelRect box;
    std::size_t stride = 0;
    std::vector<std::uint8_t> coverage;

    std::uint8_t At(std::int32_t x, std::int32_t y) const
    {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
            return 0;
        }
        return coverage[static_cast<std::size_t>(y - box.top) * stride + static_cast<std::size_t>(x - box.left)];
    }
};

// Turns the stroke of a path into coverage; the caller blends its colour through the mask into
// its own pixels.
class PathRasterizer {
public:
    virtual ~PathRasterizer() = default;
    // Fills `mask` with the stroke's coverage over the part of its extents inside `clip`. Returns
    // false, with an empty mask, when nothing would be drawn or the stroke could not be made.
    virtual bool Stroke(const Path& path, const StrokeStyle& style, const PixelRect& clip, CoverageMask& mask) = 0;
};

// The rasteriser the drawing code uses; null until start-up (or a test) installs one, and lines
// are then not drawn. Returns the previous one.
PathRasterizer* GetPathRasterizer();
PathRasterizer* SetPathRasterizer(PathRasterizer* rasterizer);

}  // namespace platform
