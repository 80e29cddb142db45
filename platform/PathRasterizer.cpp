/*
 * Records path segments in call order and holds the current rasteriser in an atomic pointer it
 * does not own. MoveTo opens the way for lines and curves, and Clear closes it again.
 */
#include "platform/PathRasterizer.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<PathRasterizer*> g_rasterizer{nullptr};
}

void Path::MoveTo(double x, double y)
{
    m_segments.push_back({Verb::kMove, 0, 0, 0, 0, x, y});
    m_hasCurrentPoint = true;
}

void Path::LineTo(double x, double y)
{
    if (m_hasCurrentPoint) {
        m_segments.push_back({Verb::kLine, 0, 0, 0, 0, x, y});
    }
}

void Path::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (m_hasCurrentPoint) {
        m_segments.push_back({Verb::kCurve, x1, y1, x2, y2, x3, y3});
    }
}

void Path::Clear()
{
    m_segments.clear();
    m_hasCurrentPoint = false;
}

PathRasterizer* GetPathRasterizer()
{
    return g_rasterizer.load(std::memory_order_acquire);
}

PathRasterizer* SetPathRasterizer(PathRasterizer* rasterizer)
{
    // One atomic step both installs and fetches, so callers on different threads cannot miss each
    // other's pointer.
    return g_rasterizer.exchange(rasterizer, std::memory_order_acq_rel);
}

}  // namespace platform
