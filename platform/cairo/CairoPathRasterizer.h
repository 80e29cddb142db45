#pragma once

#include "platform/PathRasterizer.h"

namespace platform {

// Strokes paths with cairo into an A8 surface over the clipped extents. Needs no display.
class CairoPathRasterizer final : public PathRasterizer {
public:
    bool Stroke(const Path& path, const StrokeStyle& style, const PixelRect& clip, CoverageMask& mask) override;
};

}  // namespace platform
