#pragma once

#include <cstdint>
#include <deque>
#include <thread>

#include "platform/PathRasterizer.h"
#include "toolkit/CCGeometry.h"

class CCBitmap;
class CCFont;
class CCImageStrip;

namespace platform {
class WindowTarget;
}

// A colour fill: `colour` with its own alpha, and the fill's opacity in `bytes.a` (its other
// bytes are not read).
struct ColourHolder {
    CCColor colour;
    CCColor bytes;
};

// The one drawing target of the toolkit. The offscreen form owns a top-down R, G, B, X page into
// which bitmaps, strip frames and text are blended and lines, curves, outlines and fills are
// drawn; the window form only receives finished pixels, copied from an offscreen context into
// the window's front buffer. Every pixel operation is clipped to `m_clipRect`.
class CCDrawContext {
public:
    // Window form over the given target (not owned); `bounds` is the window's extent.
    CCDrawContext(platform::WindowTarget* window, const CCRect& bounds);
    // Offscreen form: a white page of the given size.
    CCDrawContext(std::uint16_t width, std::uint16_t height);
    virtual ~CCDrawContext();
    CCDrawContext(const CCDrawContext&) = delete;
    CCDrawContext& operator=(const CCDrawContext&) = delete;

    // Bracket the line, curve and fill operations, which do nothing outside a pair. Pairs do not
    // nest. A thread other than the one that made the context draws with a drawing state of its
    // own, made here and dropped by EndDraw.
    void BeginDraw(const CCRect& clip);
    void EndDraw();

    void PushClip();
    // Restores the clip rectangle from the stack; an empty stack changes nothing.
    void PopClip();
    // The clip rectangle becomes its common part with `rect`, all zero when they do not overlap.
    void IntersectClip(const CCRect& rect);

    // Blends a rectangle of the bitmap into the page: the whole bitmap when size.width is 0.
    void DrawBitmap(CCBitmap* bitmap, const CCPoint& destination, const CCPoint& sourceOffset, const CCSize& size);
    // One frame; a frame past the last draws the last one.
    void DrawStripFrame(CCImageStrip* strip, const CCPoint& point, std::uint16_t frame);
    // Copies a rectangle of another context: blended below full alpha, copied as it is at full
    // alpha, and sent to the window when this is a window context.
    void CopyFrom(CCDrawContext* source, const CCPoint& sourcePoint, const CCPoint& destinationPoint,
                  const CCSize& size);

    // A one-pixel outline over the columns left and right and the rows top and bottom, the pixel
    // convention of FillRect.
    void FrameRect(CCColor colour, const CCRect& rect);
    void FillColour(const ColourHolder& holder, const CCRect& rect);
    // Fills the part inside the clip rectangle, its right column and bottom row included.
    void FillRect(const ColourHolder& holder, const CCRect& rect);
    // Stroke colour, width in pixels and dash (2 on, 2 off unless solid).
    void SetLineStyle(CCColor colour, std::uint8_t width, bool solid);
    void MoveTo(const CCPoint& point);
    // Adds a line to the point and strokes it at once; the stroke empties the path.
    void LineTo(const CCPoint& point);
    // One smooth curve through `count` points given as (x, y) pairs.
    void DrawCurve(const float* points, std::uint32_t count, float tension);

    bool IsOffscreen() const { return m_isOffscreen; }
    const CCRect& GetBounds() const { return m_bounds; }
    // The page of an offscreen context; null for a window context.
    CCBitmap* GetOffscreenBitmap() const { return m_offscreenBitmap; }
    // True while a thread other than the owner draws between BeginDraw and EndDraw.
    bool HasThreadState() const { return m_threadState != nullptr; }

    CCRect m_clipRect;
    std::uint8_t m_alpha = 255;
    CCColor m_tint{};  // counts as set when any of R, G, B is not 0
    // Kept for the editor's window code; the page and the front buffer are both top-down, so
    // nothing here needs it to turn coordinates.
    std::int32_t m_yOffset = 0;

private:
    struct DrawState {
        CCRect clip;
        CCColor stroke{0, 0, 0, 255};
        platform::StrokeStyle style;
        platform::Path path;
    };

    void ApplyLineDefaults(DrawState& state) const;
    void Stroke(DrawState& state);
    // The part of `rect` that pixel operations may touch: inside the page, the clip rectangle
    // and the clip of a BeginDraw in progress.
    CCRect Drawable(const CCRect& rect, bool withClipRect) const;
    void BlendSpan(std::int32_t y, std::int32_t x0, std::int32_t x1, CCColor colour, std::uint32_t opacity);

    std::deque<CCRect> m_clipStack;
    CCBitmap* m_offscreenBitmap = nullptr;
    bool m_isOffscreen = false;
    CCRect m_bounds;
    platform::WindowTarget* m_window = nullptr;
    std::thread::id m_ownerThread;
    DrawState m_ownState;
    DrawState m_savedState;
    DrawState* m_stateInUse = nullptr;
    DrawState* m_threadState = nullptr;
};

// Draws the text with the font; nothing for a null font.
void DrawTextWithFont(CCDrawContext* context, CCFont* font, const char* text, const CCRect& rect,
                      std::int32_t alignment);
