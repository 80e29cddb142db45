/*
 * Clips and draws into a page of four-byte pixels, or passes finished pixels on to a window.
 * Bitmaps and strip frames go through DrawBitmap, which cuts source and destination together
 * before the blend; outlines, fills and strokes end in BlendSpan, which relies on its callers'
 * clipping. Two clips exist side by side: m_clipRect, which may change at any time, and the clip
 * of the drawing state, which lasts from BeginDraw to EndDraw. Fills, lines and curves need that
 * state and return at once without it; FrameRect and the bitmap calls do not.
 */
#include "toolkit/CCDrawContext.h"

#include <algorithm>
#include <cstring>

#include "platform/WindowTarget.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/SaturatingCast.h"

namespace {

// Rectangle edges from a position and an extent that may both come from far outside the page.
std::int32_t AddSaturating(std::int32_t a, std::int64_t b)
{
    // The sum is formed in 64 bits, and the differences passed here are small enough for a double
    // to hold exactly; narrowing to 32 bits comes last.
    return SaturatingCast<std::int32_t>(static_cast<double>(std::int64_t{a} + b));
}

// Strict overlap: rectangles that only touch do not overlap.
bool Overlaps(const CCRect& a, const CCRect& b)
{
    return a.bottom > b.top && a.top < b.bottom && a.right > b.left && a.left < b.right;
}

// Rectangles that do not overlap give a negative width or height, not zeros, so callers test the
// result or loop over it with bounds that then run zero times.
CCRect Intersect(const CCRect& a, const CCRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

platform::PixelRect ToPixelRect(const CCRect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Full opacity on the scale of colour alpha times coverage.
constexpr std::uint32_t kOpaque = 255u * 255u;

}  // namespace

CCDrawContext::CCDrawContext(platform::WindowTarget* window, const CCRect& bounds)
    : m_clipRect(bounds), m_bounds(bounds), m_window(window), m_ownerThread(std::this_thread::get_id())
{
    ApplyLineDefaults(m_ownState);
}

CCDrawContext::CCDrawContext(std::uint16_t width, std::uint16_t height)
    : m_clipRect{0, 0, width, height},
      m_isOffscreen(true),
      m_bounds{0, 0, width, height},
      m_ownerThread(std::this_thread::get_id())
{
    m_offscreenBitmap = new CCBitmap();
    // A page too large for a bitmap's 16-bit size stays empty, and nothing is drawn into it.
    if (width <= 0x7FFF && height <= 0x7FFF) {
        m_offscreenBitmap->Create(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
    }
    // Rows must run from the top, because BlendSpan and CopyFrom find row y at y times RowBytes
    // from the first pixel.
    m_offscreenBitmap->SetTopDown(true);
    m_offscreenBitmap->SetIgnoreAlpha(true);
    ApplyLineDefaults(m_ownState);
}

CCDrawContext::~CCDrawContext()
{
    // Still set only if a thread's BeginDraw had no EndDraw; otherwise this deletes null.
    delete m_threadState;
    delete m_offscreenBitmap;
}

void CCDrawContext::ApplyLineDefaults(DrawState& state) const
{
    state.clip = m_bounds;
    state.stroke = {0, 0, 0, 255};
    state.style = platform::StrokeStyle{};  // square caps, miter joins, miter limit 1, width 1
    state.path.Clear();
}

void CCDrawContext::BeginDraw(const CCRect& clip)
{
    if (std::this_thread::get_id() == m_ownerThread) {
        // EndDraw puts this copy back, so the clip, line style and path of one pair do not reach
        // the next. A second BeginDraw before EndDraw would overwrite the copy with the changed
        // state. The context has a single m_stateInUse, so pairs of different threads must not
        // overlap in time either.
        m_savedState = m_ownState;
        m_stateInUse = &m_ownState;
    } else {
        delete m_threadState;
        m_threadState = new DrawState;
        ApplyLineDefaults(*m_threadState);
        m_stateInUse = m_threadState;
    }
    m_stateInUse->clip = Intersect(m_stateInUse->clip, clip);
}

void CCDrawContext::EndDraw()
{
    if (m_stateInUse == &m_ownState) {
        m_ownState = m_savedState;
    }
    delete m_threadState;
    m_threadState = nullptr;
    m_stateInUse = nullptr;
}

void CCDrawContext::PushClip()
{
    m_clipStack.push_back(m_clipRect);
}

void CCDrawContext::PopClip()
{
    if (!m_clipStack.empty()) {
        m_clipRect = m_clipStack.back();
        m_clipStack.pop_back();
    }
}

void CCDrawContext::IntersectClip(const CCRect& rect)
{
    m_clipRect = m_clipRect.Intersection(rect);
}

void CCDrawContext::DrawBitmap(CCBitmap* bitmap, const CCPoint& d, const CCPoint& s, const CCSize& size)
{
    if (bitmap == nullptr) {
        return;
    }
    // A width of 0 selects the whole bitmap in both directions, and size.height is then not read.
    const std::int32_t w = size.width == 0 ? bitmap->Width() : size.width;
    const std::int32_t h = size.width == 0 ? bitmap->Height() : size.height;
    CCRect r{d.x, d.y, AddSaturating(d.x, w), AddSaturating(d.y, h)};
    if (!Overlaps(r, m_clipRect)) {
        return;
    }
    r = Intersect(r, m_clipRect);
    // Overlaps also accepts a rectangle of zero height that lies inside the clip, so the size
    // needs a test of its own.
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    // The source moves with the clipping; then both rectangles keep inside their bitmaps.
    CCPoint src{AddSaturating(s.x, std::int64_t{r.left} - d.x), AddSaturating(s.y, std::int64_t{r.top} - d.y)};
    const CCRect inSource = Intersect({src.x, src.y, AddSaturating(src.x, r.Width()), AddSaturating(src.y, r.Height())},
                                      {0, 0, bitmap->Width(), bitmap->Height()});
    if (inSource.Width() <= 0 || inSource.Height() <= 0) {
        return;
    }
    // Moves the destination edges by what the source lost. With d = (10, 10), s = (-5, 0), a size
    // of 20 by 20 and a bitmap of 16 by 16, the source becomes 0..15 by 0..16 and the destination
    // 15..30 by 10..26.
    r = {AddSaturating(r.left, std::int64_t{inSource.left} - src.x), AddSaturating(r.top, std::int64_t{inSource.top} - src.y),
         AddSaturating(r.left, std::int64_t{inSource.right} - src.x),
         AddSaturating(r.top, std::int64_t{inSource.bottom} - src.y)};
    src = {inSource.left, inSource.top};
    // m_clipRect is public and may reach past the page, so the page's own bounds are applied too,
    // and the source start moves by the same amount.
    const CCRect inPage = Intersect(r, m_bounds);
    if (inPage.Width() <= 0 || inPage.Height() <= 0) {
        return;
    }
    src = {AddSaturating(src.x, std::int64_t{inPage.left} - r.left), AddSaturating(src.y, std::int64_t{inPage.top} - r.top)};
    r = inPage;
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    // A window context has no page and ends here.
    if (m_offscreenBitmap == nullptr || !m_offscreenBitmap->IsLoaded() || !bitmap->IsLoaded() || m_alpha == 0) {
        return;
    }
    // Serves sources with and without alpha, since BlendFrom32 passes the latter on itself.
    CCBitmap::BlendFrom32(m_offscreenBitmap, bitmap, r, src, m_alpha, m_tint);
}

void CCDrawContext::DrawStripFrame(CCImageStrip* strip, const CCPoint& point, std::uint16_t frame)
{
    // A strip without frames would otherwise ask for frame 65535 of width 0: the whole image.
    if (strip == nullptr || strip->FrameCount() == 0 || strip->FrameWidth() == 0) {
        return;
    }
    const std::uint16_t used = frame < strip->FrameCount() ? frame : static_cast<std::uint16_t>(strip->FrameCount() - 1);
    // Frames lie side by side in the strip: frame 3 of width 8 starts at x = 24.
    DrawBitmap(strip, point, {std::int32_t{used} * strip->FrameWidth(), 0}, {strip->FrameWidth(), strip->Height()});
}

void CCDrawContext::CopyFrom(CCDrawContext* source, const CCPoint& s, const CCPoint& d, const CCSize& size)
{
    if (source == nullptr) {
        return;
    }
    CCRect dst{d.x, d.y, AddSaturating(d.x, size.width), AddSaturating(d.y, size.height)};
    if (!Overlaps(dst, m_clipRect) || m_alpha == 0) {
        return;
    }
    dst = Intersect(dst, m_clipRect);
    // The source start follows the clipped destination: if d.x is 4 and the clip starts at 10,
    // copying begins 6 pixels further right in the source.
    const CCPoint src{s.x + dst.left - d.x, s.y + dst.top - d.y};
    CCBitmap* page = source->m_offscreenBitmap;
    if (page == nullptr || !page->IsLoaded()) {
        return;  // a window holds no pixels to copy from
    }
    // Below full alpha the copy is an ordinary blend, so m_tint applies as well; the plain copy
    // further down ignores it.
    if (m_offscreenBitmap != nullptr && m_alpha < 255) {
        DrawBitmap(page, {dst.left, dst.top}, src, {dst.Width(), dst.Height()});
        return;
    }
    // For a window, alpha matters only when it is 0, which has already returned above; any other
    // value sends the pixels unchanged.
    if (m_window != nullptr) {
        const platform::PageImage image{page->Pixels(), page->Width(), page->Height(),
                                        static_cast<std::size_t>(page->RowBytes())};
        m_window->FlushRect(image, {src.x, src.y, src.x + dst.Width(), src.y + dst.Height()}, dst.left, dst.top);
        return;
    }
    if (m_offscreenBitmap == nullptr || !m_offscreenBitmap->IsLoaded()) {
        return;
    }
    // Full alpha: the source pixels replace ours, where both pages have them.
    CCRect from = Intersect({src.x, src.y, src.x + dst.Width(), src.y + dst.Height()},
                            {0, 0, page->Width(), page->Height()});
    CCRect to{dst.left + from.left - src.x, dst.top + from.top - src.y, dst.left + from.right - src.x,
              dst.top + from.bottom - src.y};
    const CCRect inPage = Intersect(to, m_bounds);
    // Each source edge moves by as much as the page cut from the same destination edge, so both
    // rectangles keep equal sizes. If the destination starts at -2, both left edges move right by
    // 2.
    from = {from.left + inPage.left - to.left, from.top + inPage.top - to.top, from.right + inPage.right - to.right,
            from.bottom + inPage.bottom - to.bottom};
    to = inPage;
    if (to.Width() <= 0 || to.Height() <= 0) {
        return;
    }
    const std::size_t srcRow = static_cast<std::size_t>(page->RowBytes());
    const std::size_t dstRow = static_cast<std::size_t>(m_offscreenBitmap->RowBytes());
    for (std::int32_t j = 0; j < to.Height(); ++j) {
        // The source may be this same page, so the two ranges of a row can overlap, which memmove
        // handles and memcpy does not.
        std::memmove(m_offscreenBitmap->Pixels() + static_cast<std::size_t>(to.top + j) * dstRow +
                         static_cast<std::size_t>(to.left) * 4,
                     page->Pixels() + static_cast<std::size_t>(from.top + j) * srcRow +
                         static_cast<std::size_t>(from.left) * 4,
                     static_cast<std::size_t>(to.Width()) * 4);
    }
}

// The result may have a negative size when nothing is left. Callers pass false for withClipRect
// when they have applied m_clipRect already or do not want it.
CCRect CCDrawContext::Drawable(const CCRect& rect, bool withClipRect) const
{
    CCRect r = Intersect(rect, m_bounds);
    if (withClipRect) {
        r = Intersect(r, m_clipRect);
    }
    if (m_stateInUse != nullptr) {
        r = Intersect(r, m_stateInUse->clip);
    }
    return r;
}

// Does no clipping: the span must lie inside a loaded page, and opacity must not exceed kOpaque,
// or the unsigned subtraction for keep wraps. Adding kOpaque / 2 rounds to the nearest value: 200
// over 100 at opacity 255 * 128 = 32640 gives (6528000 + 3238500 + 32512) / 65025 = 150. The
// fourth byte of each pixel stays as it was.
void CCDrawContext::BlendSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, CCColor colour,
                              std::uint32_t opacity)
{
    if (opacity == 0 || x1 <= x0) {
        return;
    }
    std::uint8_t* p = m_offscreenBitmap->Pixels() + static_cast<std::size_t>(y) * m_offscreenBitmap->RowBytes() +
                      static_cast<std::size_t>(x0) * 4;
    const std::uint32_t keep = kOpaque - opacity;
    const std::uint32_t r = colour.r * opacity;
    const std::uint32_t g = colour.g * opacity;
    const std::uint32_t b = colour.b * opacity;
    for (std::int32_t x = x0; x < x1; ++x, p += 4) {
        p[0] = static_cast<std::uint8_t>((r + p[0] * keep + kOpaque / 2) / kOpaque);
        p[1] = static_cast<std::uint8_t>((g + p[1] * keep + kOpaque / 2) / kOpaque);
        p[2] = static_cast<std::uint8_t>((b + p[2] * keep + kOpaque / 2) / kOpaque);
    }
}

void CCDrawContext::FrameRect(CCColor colour, const CCRect& rect)
{
    if (m_offscreenBitmap == nullptr || !m_offscreenBitmap->IsLoaded() || rect.right < rect.left ||
        rect.bottom < rect.top) {
        return;
    }
    // The right column and bottom row belong to the outline, while Drawable's rectangles exclude
    // their right and bottom edges, hence the + 1.
    const CCRect area = Drawable({rect.left, rect.top, rect.right + 1, rect.bottom + 1}, true);
    if (area.IsEmpty()) {
        return;
    }
    const std::uint32_t opacity = 255u * colour.a;
    for (const std::int32_t y : {rect.top, rect.bottom}) {
        if (y >= area.top && y < area.bottom) {
            BlendSpan(y, area.left, area.right, colour, opacity);
        }
        // A rectangle of one row must be blended once; a second pass would make a translucent
        // colour denser.
        if (rect.bottom == rect.top) {
            break;
        }
    }
    // The corners were drawn with the rows, so the columns leave out the top and bottom row. A
    // rectangle from 0 to 3 both ways gets two rows of 4 pixels, then two rows of 2, and no pixel
    // twice.
    for (std::int32_t y = std::max(area.top, rect.top + 1); y < std::min(area.bottom, rect.bottom); ++y) {
        for (const std::int32_t x : {rect.left, rect.right}) {
            if (x >= area.left && x < area.right) {
                BlendSpan(y, x, x + 1, colour, opacity);
            }
            if (rect.right == rect.left) {
                break;
            }
        }
    }
}

void CCDrawContext::FillColour(const ColourHolder& holder, const CCRect& rect)
{
    // Opens a pair of its own, so it must not be called between BeginDraw and EndDraw. Passing
    // m_clipRect also removes the extra column and row that FillRect adds when they fall outside
    // the clip.
    BeginDraw(m_clipRect);
    FillRect(holder, rect);
    EndDraw();
}

void CCDrawContext::FillRect(const ColourHolder& holder, const CCRect& rect)
{
    if (m_stateInUse == nullptr || !Overlaps(rect, m_clipRect) || m_offscreenBitmap == nullptr ||
        !m_offscreenBitmap->IsLoaded()) {
        return;
    }
    const CCRect c = Intersect(rect, m_clipRect);
    const CCRect area = Drawable({c.left, c.top, c.right + 1, c.bottom + 1}, false);
    // Scales the fill's opacity by the context's alpha, with rounding: 128 and 128 give (16384 +
    // 127) / 255 = 64. With a colour alpha of 255, the opacity is then 16320 of 65025.
    const std::uint32_t fillAlpha = (std::uint32_t{holder.bytes.a} * m_alpha + 127) / 255;
    const std::uint32_t opacity = holder.colour.a * fillAlpha;
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        BlendSpan(y, area.left, area.right, holder.colour, opacity);
    }
}

void CCDrawContext::SetLineStyle(CCColor colour, std::uint8_t width, bool solid)
{
    if (m_stateInUse == nullptr) {
        return;
    }
    m_stateInUse->stroke = colour;
    m_stateInUse->style.width = width;
    // An empty dash list means a solid line, so dashes from an earlier call must go first.
    m_stateInUse->style.dashes.clear();
    if (!solid) {
        m_stateInUse->style.dashes = {2.0, 2.0};
    }
    m_stateInUse->style.dashPhase = 0.0;
}

void CCDrawContext::MoveTo(const CCPoint& p)
{
    if (m_stateInUse == nullptr) {
        return;
    }
    m_stateInUse->path.Clear();
    m_stateInUse->path.MoveTo(p.x, p.y);
}

void CCDrawContext::LineTo(const CCPoint& p)
{
    if (m_stateInUse == nullptr) {
        return;
    }
    m_stateInUse->path.LineTo(p.x, p.y);
    // The stroke leaves the path empty, so connected lines need a MoveTo before each LineTo.
    Stroke(*m_stateInUse);
}

void CCDrawContext::DrawCurve(const float* points, std::uint32_t count, float tension)
{
    if (m_stateInUse == nullptr || points == nullptr || count == 0) {
        return;
    }
    struct Pt {
        float x, y;
    };
    auto at = [points](std::uint32_t i) { return Pt{points[2 * i], points[2 * i + 1]}; };
    const float t = tension * 0.33f;
    platform::Path& path = m_stateInUse->path;
    path.Clear();
    path.MoveTo(at(0).x, at(0).y);
    // A single point adds no curve, and Stroke then draws nothing, as it needs more than one
    // segment.
    if (count >= 2) {
        for (std::uint32_t i = 0; i + 1 < count; ++i) {
            const Pt p0 = at(i);
            const Pt p1 = at(i + 1);
            Pt c1;
            Pt c2;
            if (i == 0) {
                // The first segment has no point before it, so both control points sit on the
                // straight line to the next one: at tension 1, from (0, 0) to (100, 0), they lie
                // at x = 0.5 * 0.33 * 100 = 16.5.
                c1 = {p0.x + 0.5f * t * (p1.x - p0.x), p0.y + 0.5f * t * (p1.y - p0.y)};
                c2 = c1;
            } else if (i == count - 2) {
                // There are at least three points here: with two, the only segment has i == 0 and
                // took the branch above, so count - 3 cannot wrap.
                const Pt q = at(count - 3);
                c1 = {p1.x - t * (p1.x - q.x), p1.y - t * (p1.y - q.y)};
                c2 = c1;
            } else {
                const Pt before = at(i - 1);
                const Pt after = at(i + 2);
                // The control points follow the line between a point's two neighbours. Where two
                // inner segments meet, the second control point of one and the first of the next
                // use the same direction, so the curve has no corner there.
                c1 = {p0.x + t * (p1.x - before.x), p0.y + t * (p1.y - before.y)};
                c2 = {p1.x - t * (after.x - p0.x), p1.y - t * (after.y - p0.y)};
            }
            path.CurveTo(c1.x, c1.y, c2.x, c2.y, p1.x, p1.y);
        }
    }
    Stroke(*m_stateInUse);
}

void CCDrawContext::Stroke(DrawState& state)
{
    platform::PathRasterizer* rasterizer = platform::GetPathRasterizer();
    if (rasterizer != nullptr && m_offscreenBitmap != nullptr && m_offscreenBitmap->IsLoaded() &&
        state.path.Segments().size() > 1) {
        // Strokes keep to the page and the clip given to BeginDraw. m_clipRect is not applied, so
        // a caller who wants it passes it to BeginDraw, as FillColour does.
        const CCRect clip = Drawable(m_bounds, false);
        platform::CoverageMask mask;
        if (!clip.IsEmpty() && rasterizer->Stroke(state.path, state.style, ToPixelRect(clip), mask)) {
            const CCRect box = Intersect({mask.box.left, mask.box.top, mask.box.right, mask.box.bottom}, clip);
            for (std::int32_t y = box.top; y < box.bottom; ++y) {
                for (std::int32_t x = box.left; x < box.right; ++x) {
                    // Coverage times stroke alpha gives the opacity on the kOpaque scale, so each
                    // pixel is blended singly with its own edge coverage.
                    BlendSpan(y, x, x + 1, state.stroke, std::uint32_t{mask.At(x, y)} * state.stroke.a);
                }
            }
        }
    }
    // Runs even when nothing could be drawn, so the next line or curve never inherits old
    // segments.
    state.path.Clear();
}

void DrawTextWithFont(CCDrawContext* context, CCFont* font, const char* text, const CCRect& rect,
                      std::int32_t alignment)
{
    if (font != nullptr) {
        font->DrawText(context, text, rect, alignment);
    }
}
