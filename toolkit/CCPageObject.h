#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/CCFont.h"
#include "toolkit/CCGeometry.h"
#include "toolkit/CCMsg.h"

class CCBitmap;
class CCDrawContext;
class CCPageManager;
class CCTimerSet;
class CDevProcess;
class ParameterTable;

inline constexpr std::uint8_t kDisabledAlpha = 48;
// Speed of the fade that enabling and disabling run (milliseconds per ten alpha steps).
inline constexpr std::int32_t kEnableFadeSpeed = 20;
// Nested Redraw calls on one object beyond this draw nothing.
inline constexpr std::uint8_t kRedrawDepthLimit = 7;
// Members of the chain that a repaint over the background walks.
inline constexpr int kMaxAncestorChain = 32;

// An element of a window's retained tree. An object owns its children, kept in the order they
// were added. Its rect is relative to its parent while it is outside a tree and in the root's
// (window) coordinates once it is in one. It draws, invalidates and receives dispatched messages
// only while it is both visible (decided by visibility groups) and shown (decided by membership
// of a tree and by its owner).
class CCPageObject {
public:
    CCPageObject();
    explicit CCPageObject(const CCRect& rect);
    CCPageObject(const CCRect& rect, CCPageObject* listener, std::int32_t id, std::uint16_t groupBits);
    // Forgets the object in its manager, leaves the parent and deletes the children.
    virtual ~CCPageObject();

    CCPageObject(const CCPageObject&) = delete;
    CCPageObject& operator=(const CCPageObject&) = delete;

    // Runs on an object after it was added, and on every descendant of a moved object.
    virtual void OnMoved() {}
    virtual void OnChildAdded(CCPageObject* /*child*/) {}
    virtual bool OnMessage(CCMsg* /*msg*/) { return false; }
    virtual bool OnMouse(CCMouseMsg* /*msg*/) { return false; }
    // A non-zero alpha is set at once; 0 fades to the normal or disabled alpha in a managed tree.
    virtual void SetEnabled(bool enabled, std::uint8_t alpha);
    virtual void OnEnabledChanged(bool /*enabled*/) {}
    virtual void SetShown(bool shown);
    virtual void OnVisibilityChanged(bool /*visible*/) {}
    // Inside the hit rect when one is set, else inside the rect.
    virtual bool HitTest(const CCPoint& point);
    // Asks for a repaint: of the object alone over its background, or of everything in its rect.
    virtual void Invalidate(bool objectOnly);
    virtual void Draw(CCDrawContext* /*context*/) {}
    // Without an object: this object's subtree and those of its later siblings, inside the
    // context's clip. With one: that object repainted, over its background when nothing overlaps
    // it, else everything inside the clip.
    virtual void Redraw(CCDrawContext* context, CCPageObject* object);
    virtual void ModifyGroupBits(std::uint16_t set, std::uint16_t clear);
    // Where Draw is sure to paint opaque pixels of the object's background: the background at the
    // rect's top-left, cut to the rect, when it has no alpha channel; empty otherwise. A repaint
    // over the background starts at an object only where this covers what is repainted.
    virtual CCRect OpaqueBackgroundRect() const;
    // A cursor code; 0 is the arrow.
    virtual std::int32_t CursorAt(const CCPoint& /*point*/) { return 0; }
    virtual CCFont* GetFont() { return m_font; }

    // Tree. AddChild takes ownership; it refuses (false) a null child, a child that already has a
    // parent, and this object or one of its ancestors.
    bool AddChild(CCPageObject* child);
    // Looks among the children, then in each child's subtree. Returns the object, detached and no
    // longer owned, or null.
    CCPageObject* RemoveChild(CCPageObject* object);

    // Geometry.
    void SetRect(const CCRect& rect);
    static void OffsetSubtree(CCPageObject* object, std::int32_t dx, std::int32_t dy);
    void SetHitRectInsets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    // Lookup. FindById never answers the object itself.
    CCPageObject* FindById(std::int32_t id, bool recursive);
    using DescendantCallback = bool (*)(void* userData, CCPageObject* object);
    // Pre-order; true as soon as a callback answers true.
    bool ForEachDescendant(DescendantCallback callback, void* userData);
    CCPageManager* GetManager();
    CDevProcess* GetProcess();
    ParameterTable* GetParameterTable();
    CCTimerSet* GetTimers();

    // Delivery. Each answers true when an object handled the message.
    static bool SendTo(CCPageObject* object, CCMsg* msg);
    bool SendToAncestors(CCMsg* msg);
    bool SendToListeners(CCMsg* msg);
    bool DispatchToSubtree(CCMsg* msg);

    // Visibility groups: a group container shows the children whose bits meet its mask.
    void SetGroupMask(std::uint16_t mask, std::uint16_t groups);
    void ApplyGroupVisibility(bool visible);

    void SetDisabledAlpha(std::uint8_t alpha) { m_disabledAlpha = alpha; }
    void SetFont(CCFont* font) { m_font = font; }
    // The font cache's font for the style, over the given face (the default face when none).
    void CreateFont(const TextStyle& style, const unsigned char* faceBytes, std::size_t byteCount);
    void SetCheckAncestorOverlap(bool flag) { m_checkAncestorOverlap = flag ? 1 : 0; }
    // Takes or gives up the mouse capture of the manager's tree.
    void SetCapture(bool on);

    // Drawing. Each object draws clipped to its rect and its ancestors' and with the product of
    // their alphas.
    void DrawSubtree(CCDrawContext* context, bool withChildren);
    // Repaints the object over the part of its ancestors behind it: the same pixels as a full
    // redraw as long as it overlaps no sibling. The chain starts at its deepest fully opaque
    // member whose opaque background covers the whole repainted part, else at its top.
    static void DrawWithBackground(CCDrawContext* context, CCPageObject* object);
    // True when repainting the object alone could miss a sibling lying over or under it.
    static bool RepaintNeedsWholeTree(const CCPageObject* object);
    // True when Redraw with the object would paint it over its background in the context's
    // current clip and alpha, rather than draw nothing.
    static bool RepaintsOverBackground(const CCDrawContext* context, const CCPageObject* object);

    // Makes this object and its descendants whose ids are parameter indices below `count` the
    // listeners of those indices.
    void BindParameters(CDevProcess* process, std::int32_t count);

    CCPageObject* GetParent() const { return m_parent; }
    CCPageObject* GetFirstChild() const { return m_firstChild; }
    CCPageObject* GetNextSibling() const { return m_nextSibling; }
    std::int32_t GetId() const { return m_id; }
    const CCRect& GetRect() const { return m_rect; }
    bool IsVisibleAndShown() const { return m_visible != 0 && m_shown != 0; }

    CCPageObject* m_parent = nullptr;
    CCPageObject* m_firstChild = nullptr;
    CCPageObject* m_nextSibling = nullptr;
    CCPageObject* m_listener = nullptr;  // receives this object's kMsgValueChanged; not owned
    CCRect m_rect;
    CCRect m_hitRect;  // off while left equals right
    std::uint8_t m_captured = 0;
    std::uint8_t m_enabled = 1;
    std::uint8_t m_visible = 1;
    std::uint8_t m_shown = 1;
    std::uint8_t m_groupContainer = 0;
    std::uint16_t m_groupBits = 0;
    std::uint16_t m_groupMask = 0;
    std::int32_t m_id = kIdNone;
    std::uint8_t m_alpha = 255;
    CCFont* m_font = nullptr;  // not owned
    std::int32_t m_textAlign = kAlignLeft;  // read by the controls that draw text
    CCBitmap* m_background = nullptr;
    std::uint8_t m_redrawDepth = 0;
    std::uint8_t m_normalAlpha = 255;
    std::uint8_t m_disabledAlpha = kDisabledAlpha;
    std::uint8_t m_overlaps = 0;
    std::uint8_t m_checkAncestorOverlap = 0;
    std::uint8_t m_keepChildVisibility = 0;

private:
    void ComputeChildOverlaps();
    // Takes a direct child out of the list; true when it was one.
    bool Unlink(CCPageObject* child);
};
