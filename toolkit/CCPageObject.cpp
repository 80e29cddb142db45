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
        m_alpha = m_disabledAlpha;
    }
}

CCPageObject::~CCPageObject()
{
    if (m_parent != nullptr) {
        if (CCPageManager* manager = GetManager()) {
            manager->ForgetObject(this);
        }
        m_parent->Unlink(this);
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
    for (CCPageObject* o = this; o != nullptr; o = o->m_parent) {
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
    if (CDevProcess* process = GetProcess()) {
        if (ParameterTable* table = process->GetParameterTable()) {
            child->BindParameters(process, table->GetCount());
        }
    }
    child->OnMoved();
    OnChildAdded(child);
    return true;
}

void CCPageObject::Unlink(CCPageObject* child)
{
    for (CCPageObject** link = &m_firstChild; *link != nullptr; link = &(*link)->m_nextSibling) {
        if (*link == child) {
            *link = child->m_nextSibling;
            child->m_nextSibling = nullptr;
            child->m_parent = nullptr;
            return;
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
    // A listener chain that loops back on itself ends where it started.
    for (CCPageObject* o = m_listener; o != nullptr && o != this; o = o->m_listener) {
        if (SendTo(o, msg)) {
            return true;
        }
    }
    return false;
}

void CCPageObject::Invalidate(bool objectOnly)
{
    if (!IsVisibleAndShown()) {
        return;
    }
    CCMsg msg(kMsgInvalidate, this, objectOnly);
    SendToAncestors(&msg);
}

void CCPageObject::BindParameters(CDevProcess* process, std::int32_t count)
{
    if (process == nullptr) {
        return;
    }
    if (count > 0 && static_cast<std::uint32_t>(m_id) < static_cast<std::uint32_t>(count)) {
        process->SetListener(static_cast<std::uint32_t>(m_id), this);
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        c->BindParameters(process, count);
    }
}
