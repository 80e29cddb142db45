#include "toolkit/CCPageObject.h"

#include "toolkit/CCPageManager.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/ParameterTable.h"

CCPageObject::CCPageObject() = default;

CCPageObject::CCPageObject(const CCRect& rect) : m_rect(rect) {}

CCPageObject::CCPageObject(const CCRect& rect, CCPageObject* listener, std::int32_t id, std::uint16_t groupBits)
    : m_listener(listener), m_rect(rect), m_groupBits(groupBits), m_id(id)
{
    if (id == kIdDecoration) {
        m_enabled = 0;
        m_alpha = kDisabledAlpha;
    }
}

CCPageObject::~CCPageObject()
{
    if (m_parent != nullptr) {
        if (CCPageManager* manager = GetManager()) {
            manager->ForgetObject(this);
        }
        m_parent->RemoveChild(this);
    }
    while (m_firstChild != nullptr) {
        delete m_firstChild;
    }
}

bool CCPageObject::AddChild(CCPageObject* child)
{
    if (child == nullptr || child->m_parent != nullptr) {
        return false;
    }
    for (const CCPageObject* o = this; o != nullptr; o = o->m_parent) {
        if (o == child) {
            return false;
        }
    }
    if (child->m_groupBits != 0) {
        m_groupContainer = 1;
    }
    CCPageObject** link = &m_firstChild;
    while (*link != nullptr) {
        link = &(*link)->m_nextSibling;
    }
    *link = child;
    child->m_parent = this;
    OffsetSubtree(child, m_rect.left, m_rect.top);
    ComputeChildOverlaps();
    if (CCPageManager* manager = GetManager()) {
        CDevProcess* process = manager->m_process;
        if (process != nullptr && process->GetParameterTable() != nullptr) {
            child->BindParameters(process, process->GetParameterTable()->GetCount());
        }
    }
    child->SetShown(true);
    child->OnMoved();
    OnChildAdded(child);
    return true;
}

bool CCPageObject::Unlink(CCPageObject* child)
{
    for (CCPageObject** link = &m_firstChild; *link != nullptr; link = &(*link)->m_nextSibling) {
        if (*link == child) {
            *link = child->m_nextSibling;
            child->m_nextSibling = nullptr;
            child->m_parent = nullptr;
            return true;
        }
    }
    return false;
}

CCPageObject* CCPageObject::RemoveChild(CCPageObject* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    if (object->m_parent == this) {
        // Leaving a managed tree ends every reference the tree keeps to the subtree, as deleting
        // does, so that nothing is delivered to it or drawn from it while it is out.
        if (CCPageManager* manager = GetManager()) {
            manager->ForgetObject(object);
        }
        if (!Unlink(object)) {
            return nullptr;
        }
        OffsetSubtree(object, -m_rect.left, -m_rect.top);
        object->SetShown(false);
        ComputeChildOverlaps();
        return object;
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->RemoveChild(object) != nullptr) {
            ComputeChildOverlaps();
            return object;
        }
    }
    return nullptr;
}

void CCPageObject::ComputeChildOverlaps()
{
    for (CCPageObject* a = m_firstChild; a != nullptr; a = a->m_nextSibling) {
        a->m_overlaps = 0;
    }
    for (CCPageObject* a = m_firstChild; a != nullptr; a = a->m_nextSibling) {
        for (CCPageObject* b = a->m_nextSibling; b != nullptr; b = b->m_nextSibling) {
            if (a->m_rect.Intersects(b->m_rect)) {
                a->m_overlaps = 1;
                b->m_overlaps = 1;
            }
        }
    }
}

void CCPageObject::OffsetSubtree(CCPageObject* object, std::int32_t dx, std::int32_t dy)
{
    object->m_rect = object->m_rect.Offset(dx, dy);
    if (object->m_hitRect.left != object->m_hitRect.right) {
        object->m_hitRect = object->m_hitRect.Offset(dx, dy);
    }
    for (CCPageObject* c = object->m_firstChild; c != nullptr; c = c->m_nextSibling) {
        OffsetSubtree(c, dx, dy);
        c->OnMoved();
    }
}

void CCPageObject::SetRect(const CCRect& rect)
{
    if (rect.left != m_rect.left || rect.top != m_rect.top) {
        OffsetSubtree(this, rect.left - m_rect.left, rect.top - m_rect.top);
    }
    m_rect = rect;
}

void CCPageObject::SetHitRectInsets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    m_hitRect = {m_rect.left + left, m_rect.top + top, m_rect.right + right, m_rect.bottom + bottom};
}

bool CCPageObject::HitTest(const CCPoint& point)
{
    if (m_hitRect.left != m_hitRect.right) {
        return m_hitRect.Contains(point);
    }
    return m_rect.Contains(point);
}

CCPageObject* CCPageObject::FindById(std::int32_t id, bool recursive)
{
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->m_id == id) {
            return c;
        }
        if (recursive) {
            if (CCPageObject* found = c->FindById(id, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

bool CCPageObject::ForEachDescendant(DescendantCallback callback, void* userData)
{
    if (callback == nullptr) {
        return false;
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (callback(userData, c) || c->ForEachDescendant(callback, userData)) {
            return true;
        }
    }
    return false;
}

CCPageManager* CCPageObject::GetManager()
{
    CCPageObject* root = this;
    while (root->m_parent != nullptr) {
        root = root->m_parent;
    }
    return dynamic_cast<CCPageManager*>(root);
}

CDevProcess* CCPageObject::GetProcess()
{
    CCPageManager* manager = GetManager();
    return manager ? manager->m_process : nullptr;
}

ParameterTable* CCPageObject::GetParameterTable()
{
    CDevProcess* process = GetProcess();
    return process ? process->GetParameterTable() : nullptr;
}

CCTimerSet* CCPageObject::GetTimers()
{
    CCPageManager* manager = GetManager();
    return manager ? manager->m_timers.get() : nullptr;
}

bool CCPageObject::SendTo(CCPageObject* object, CCMsg* msg)
{
    if (object == nullptr || msg == nullptr) {
        return false;
    }
    if (auto* mouse = dynamic_cast<CCMouseMsg*>(msg)) {
        return object->OnMouse(mouse);
    }
    return object->OnMessage(msg);
}

bool CCPageObject::SendToAncestors(CCMsg* msg)
{
    for (CCPageObject* o = m_parent; o != nullptr; o = o->m_parent) {
        if (SendTo(o, msg)) {
            return true;
        }
    }
    return false;
}

bool CCPageObject::SendToListeners(CCMsg* msg)
{
    for (CCPageObject* o = m_listener; o != nullptr; o = o->m_listener) {
        if (SendTo(o, msg)) {
            return true;
        }
    }
    return false;
}

bool CCPageObject::DispatchToSubtree(CCMsg* msg)
{
    if (msg == nullptr || m_enabled == 0) {
        return false;
    }
    if (!IsVisibleAndShown() && msg->m_deliverToHidden == 0) {
        return false;
    }
    if (SendTo(this, msg)) {
        return true;
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->DispatchToSubtree(msg)) {
            return true;
        }
    }
    return false;
}

void CCPageObject::SetGroupMask(std::uint16_t mask, std::uint16_t groups)
{
    if (m_groupContainer == 0) {
        return;
    }
    m_groupMask = mask;
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->m_groupBits == 0) {
            continue;
        }
        if (groups == 0) {
            c->ApplyGroupVisibility((c->m_groupBits & mask) != 0);
        } else if ((c->m_groupBits & mask) != 0) {
            c->ApplyGroupVisibility(true);
        } else if ((c->m_groupBits & groups) != 0) {
            c->ApplyGroupVisibility(false);
        }
    }
}

void CCPageObject::ApplyGroupVisibility(bool visible)
{
    if (m_parent != nullptr && m_parent->m_groupContainer != 0 && m_groupBits != 0) {
        m_visible = (m_groupBits & m_parent->m_groupMask) != 0 ? 1 : 0;
    } else {
        m_visible = visible ? 1 : 0;
    }
    OnVisibilityChanged(m_visible != 0);
    if (m_keepChildVisibility == 0) {
        for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
            c->ApplyGroupVisibility(visible);
        }
    }
}

void CCPageObject::ModifyGroupBits(std::uint16_t set, std::uint16_t clear)
{
    m_groupBits = static_cast<std::uint16_t>((m_groupBits | set) & ~clear);
}

void CCPageObject::SetShown(bool shown)
{
    m_shown = shown ? 1 : 0;
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        c->SetShown(shown);
    }
}

void CCPageObject::SetEnabled(bool enabled, std::uint8_t alpha)
{
    if (m_id == kIdDecoration || (m_enabled != 0) == enabled) {
        return;
    }
    m_enabled = enabled ? 1 : 0;
    OnEnabledChanged(enabled);
    if (alpha != 0) {
        m_alpha = alpha;
        Invalidate(true);
        return;
    }
    if (CCPageManager* manager = GetManager()) {
        manager->FadeTo(this, enabled ? m_normalAlpha : m_disabledAlpha, kEnableFadeSpeed, kMsgFadeDone);
    }
}

void CCPageObject::Invalidate(bool objectOnly)
{
    if (!IsVisibleAndShown()) {
        return;
    }
    CCMsg msg(kMsgInvalidate, this, objectOnly);
    SendToAncestors(&msg);
}

void CCPageObject::SetCapture(bool on)
{
    CCPageManager* manager = GetManager();
    if (manager == nullptr) {
        return;
    }
    if (on && manager->m_capturedObject != nullptr) {
        CCPageObject* previous = manager->m_capturedObject;
        manager->m_capturedObject = nullptr;
        previous->m_captured = 0;
        previous->Invalidate(false);
    }
    manager->m_capturedObject = on ? this : nullptr;
    m_captured = on ? 1 : 0;
    Invalidate(false);
}

void CCPageObject::BindParameters(CDevProcess* process, std::int32_t count)
{
    if (process == nullptr) {
        return;
    }
    const bool bindable = m_id != kIdNone && m_id != kIdDecoration && m_id >= 0;
    if (bindable && m_id < count) {
        process->SetListener(static_cast<std::uint32_t>(m_id), this);
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        c->BindParameters(process, count);
    }
}
