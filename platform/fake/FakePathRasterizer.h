#pragma once

#include <vector>

#include "platform/PathRasterizer.h"

namespace platform {

// Records every stroke it is given and covers nothing.
class FakePathRasterizer final : public PathRasterizer {
public:
    struct Call {
        Path path;
        StrokeStyle style;
        PixelRect clip;
    };

    bool Stroke(const Path& path, const StrokeStyle& style, const PixelRect& clip, CoverageMask& mask) override
    {
        m_calls.push_back({path, style, clip});
        mask = CoverageMask{};
        return false;
    }

    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
};

// Installs a rasteriser for the lifetime of a test.
class ScopedPathRasterizer {
public:
    explicit ScopedPathRasterizer(PathRasterizer* r) : m_previous(SetPathRasterizer(r)) {}
    ~ScopedPathRasterizer() { SetPathRasterizer(m_previous); }
    ScopedPathRasterizer(const ScopedPathRasterizer&) = delete;
    ScopedPathRasterizer& operator=(const ScopedPathRasterizer&) = delete;

private:
    PathRasterizer* m_previous;
};

}  // namespace platform
