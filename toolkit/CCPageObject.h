#pragma once

#include <cstdint>

#include "toolkit/CCGeometry.h"
#include "toolkit/CCMsg.h"

class CCBitmap;
class CCDrawContext;
class CCFont;
class CCPageManager;
class CCTimerSet;
class CDevProcess;
class ParameterTable;

// An element of a window's retained tree. An object owns its children; its rect is relative to
// its parent while it is outside a tree and in window coordinates once it is in one.
class CCPageObject {
public:
    CCPageObject();
    explicit CCPageObject(const CCRect& rect);
    CCPageObject(const CCRect& rect, CCPageObject* listener, std::int32_t id, std::uint16_t groupBits);
    // Forgets the object in its manager, leaves the parent and deletes the children.
    virtual ~CCPageObject();

    CCPageObject(const CCPageObject&) = delete;
    CCPageObject& operator=(const CCPageObject&) = delete;

    virtual void OnMoved() {}
    virtual void OnChildAdded(CCPageObject* /*child*/) {}
    virtual bool OnMessage(CCMsg* /*msg*/) { return false; }
    virtual bool OnMouse(CCMouseMsg* /*msg*/) { return false; }
    virtual void Invalidate(bool objectOnly);

    // Tree.
    // Appends the child and takes ownership. Refused (false) for a null child, a child that
    // already has a parent, and this object or one of its ancestors.
    bool AddChild(CCPageObject* child);

    // Lookup.
    CCPageManager* GetManager();
    CDevProcess* GetProcess();
    ParameterTable* GetParameterTable();

    // Delivery. Each answers true when an object handled the message.
    static bool SendTo(CCPageObject* object, CCMsg* msg);
    bool SendToAncestors(CCMsg* msg);
    bool SendToListeners(CCMsg* msg);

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
    CCPageObject* m_listener = nullptr;
    CCRect m_rect;
    CCRect m_hitRect;
    std::uint8_t m_captured = 0;
    std::uint8_t m_enabled = 1;
    std::uint8_t m_visible = 1;
    std::uint8_t m_shown = 1;
    std::uint8_t m_groupContainer = 0;
    std::uint16_t m_groupBits = 0;
    std::uint16_t m_groupMask = 0;
    std::int32_t m_id = kIdNone;
    std::uint8_t m_alpha = 255;
    CCFont* m_font = nullptr;
    std::int32_t m_textAlign = 0;
    CCBitmap* m_background = nullptr;
    std::uint8_t m_redrawDepth = 0;
    std::uint8_t m_normalAlpha = 255;
    std::uint8_t m_disabledAlpha = 48;
    std::uint8_t m_overlaps = 0;
    std::uint8_t m_checkAncestorOverlap = 0;
    std::uint8_t m_keepChildVisibility = 0;

private:
    void OffsetSubtree(CCPageObject* object, std::int32_t dx, std::int32_t dy);
    void Unlink(CCPageObject* child);
};
