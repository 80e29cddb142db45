#include "toolkit/CCPageManager.h"

#include "platform/ModalDepth.h"

#include "toolkit/CCDrawContext.h"
#include "toolkit/CCEditCtrl.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CCTimerSet.h"
#include "toolkit/CControl.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/Cursor.h"
#include "toolkit/KnobDrag.h"

CCPageManager::CCPageManager(const CCRect& rect) : CCPageObject(rect), m_fades(&m_mutex)
{
    m_timers = std::make_unique<CCTimerSet>(this);
    m_modalBeginObserver = platform::AddModalBeginObserver([this] { ReleasePointerForModal(); });
}

CCPageManager::~CCPageManager()
{
    // The tree goes below without the lock: no fade pass may step or draw it meanwhile, whether
    // or not the subclass stopped the fades already.
    StopFades();
    platform::RemoveModalBeginObserver(m_modalBeginObserver);
    m_timers.reset();
    // Deleted here, while this is still a page manager, so that every object forgets itself.
    while (m_firstChild != nullptr) {
        delete m_firstChild;
    }
    if (m_inlineEditor != nullptr) {
        m_inlineEditor->m_ownerBox = nullptr;
        delete m_inlineEditor;
        m_inlineEditor = nullptr;
    }
}

bool CCPageManager::DispatchEvent(CCMsg* msg)
{
    if (msg == nullptr) {
        return false;
    }
    CCMouseMsg* mouse = dynamic_cast<CCMouseMsg*>(msg);
    if (mouse != nullptr ? OnMouse(mouse) : OnMessage(msg)) {
        return true;
    }
    try {
        if (msg->m_type == kMsgMouseMoved) {
            m_prevHovered = m_hoveredObject;
            m_hoveredObject = nullptr;
        }
        if (m_modalPanel != nullptr) {
            CCModalPanel* panel = m_modalPanel;
            const std::int32_t kind = panel->m_modalKind;
            bool close = false;
            if (mouse == nullptr) {
                // A plain message reaches no object while a panel is modal.
            } else if (msg->m_type == kMsgHitQuery && (kind == 1 || kind == 2)) {
                msg->m_sender = panel;
            } else if (panel->HitTest(CCPoint{mouse->m_x, mouse->m_y})) {
                const bool taken = panel->DispatchToSubtree(msg);
                close = !taken && msg->m_type == kMsgMouseDown && (kind & ~2) == 0;
            } else {
                close = msg->m_type == kMsgMouseDown;
            }
            // A handler may have closed or replaced the panel meanwhile.
            if (close && m_modalPanel == panel) {
                CloseModalPanel();
            }
        } else if (DispatchToTree(msg, mouse)) {
            return true;
        }
        if (msg->m_type == kMsgMouseMoved && m_hoveredObject != m_prevHovered && m_hoveredObject == nullptr &&
            m_timers) {
            m_timers->StartOneShot(kTimerHover, kHoverDelayMs);
        }
        if (mouse != nullptr && m_enabled != 0) {
            const CCPoint point{mouse->m_x, mouse->m_y};
            SetCursorCode(m_hoveredObject != nullptr ? m_hoveredObject->CursorAt(point) : CursorAt(point));
        }
    } catch (const CCPageException&) {
        return false;
    }
    return false;
}

bool CCPageManager::DispatchToTree(CCMsg* msg, CCMouseMsg* mouse)
{
    if (mouse != nullptr && m_capturedObject != nullptr && m_capturedObject->OnMouse(mouse)) {
        return false;  // the captured object took it; nobody else sees it
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->DispatchToSubtree(msg)) {
            return true;
        }
    }
    return false;
}

void CCPageManager::CloseModalPanel()
{
    m_hoveredObject = nullptr;
    m_capturedObject = nullptr;
    m_prevHovered = nullptr;
    CCModalPanel* panel = m_modalPanel;
    m_modalPanel = nullptr;
    delete panel;
    CCMsg closed(kMsgModalClosed);
    DispatchEvent(&closed);
    Invalidate(false);
}

bool CCPageManager::HandleManagerMessage(CCMsg* msg)
{
    if (msg == nullptr) {
        return false;
    }
    switch (msg->m_type) {
    case kMsgTimer:
        if (msg->m_id != kTimerHover) {
            return false;
        }
        if (m_firstChild != nullptr) {
            CCMsg settled(kMsgHoverSettled, m_hoveredObject, false);
            m_firstChild->DispatchToSubtree(&settled);
        }
        return true;
    case kMsgInvalidate:
        if (msg->m_sender != nullptr) {
            RedrawRect(msg->m_sender->m_rect, msg->m_objectOnly != 0 ? msg->m_sender : nullptr);
        }
        return true;
    default:
        return false;
    }
}

bool CCPageManager::OnMessage(CCMsg* msg)
{
    BeginUpdate();
    const bool handled = HandleManagerMessage(msg);
    EndUpdate();
    return handled;
}

void CCPageManager::Invalidate(bool objectOnly)
{
    if (m_windowLive == 0) {
        return;
    }
    CCMsg msg(kMsgInvalidate, this, objectOnly);
    OnMessage(&msg);
}

void CCPageManager::InvalidateObject(CCPageObject* object, bool objectOnly)
{
    if (m_windowLive == 0 || object == nullptr) {
        return;
    }
    CCMsg msg(kMsgInvalidate, object, objectOnly);
    OnMessage(&msg);
}

void CCPageManager::BeginUpdate()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_updateNesting++ == 0) {
        m_dirtyPending = 0;
    }
}

void CCPageManager::EndUpdate()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_updateNesting <= 0) {
        return;  // no level is open: the count stays at zero
    }
    if (--m_updateNesting == 0 && m_dirtyPending != 0 && m_offscreen != nullptr) {
        FlushRect(m_dirtyRect);
    }
}

void CCPageManager::FlushPending()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_dirtyPending == 0 || m_offscreen == nullptr) {
        return;
    }
    const std::int16_t nesting = m_updateNesting;
    m_updateNesting = 0;
    FlushRect(m_dirtyRect);
    m_updateNesting = nesting;
}

void CCPageManager::RedrawRect(const CCRect& rect, CCPageObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_offscreen == nullptr || m_drawingEnabled == 0) {
        return;
    }
    const CCRect area = object != nullptr ? object->m_rect : rect;
    m_offscreen->PushClip();
    m_offscreen->IntersectClip(area);
    Redraw(m_offscreen, object);
    if (m_updateNesting != 0) {
        if (m_dirtyPending != 0) {
            m_dirtyRect = {std::min(m_dirtyRect.left, area.left), std::min(m_dirtyRect.top, area.top),
                           std::max(m_dirtyRect.right, area.right), std::max(m_dirtyRect.bottom, area.bottom)};
        } else {
            m_dirtyRect = area;
            m_dirtyPending = 1;
        }
    } else {
        FlushRect(area);
    }
    m_offscreen->PopClip();
}

void CCPageManager::Redraw(CCDrawContext* context, CCPageObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_drawingEnabled == 0) {
        return;
    }
    // The panel must end up over an object repainted beneath it. A full redraw draws it already,
    // as the last child, and so does the repaint of an object inside it or of one it lies in (the
    // manager itself); a repaint that draws nothing leaves it as it was. A second pass in those
    // cases would blend its translucent pixels twice.
    CCModalPanel* panel = m_modalPanel;
    bool overPanel = panel != nullptr && RepaintsOverBackground(context, object);
    for (const CCPageObject* o = object; overPanel && o != nullptr; o = o->m_parent) {
        overPanel = o != panel;
    }
    for (const CCPageObject* o = panel; overPanel && o != nullptr; o = o->m_parent) {
        overPanel = o != object;
    }
    CCPageObject::Redraw(context, object);
    if (overPanel && m_modalPanel == panel) {
        panel->Redraw(context, nullptr);
    }
}

void CCPageManager::ShowModal(CCModalPanel* panel)
{
    if (panel != nullptr && panel == m_modalPanel) {
        return;
    }
    m_hoveredObject = nullptr;
    m_capturedObject = nullptr;
    m_prevHovered = nullptr;
    if (m_modalPanel != nullptr) {
        CCModalPanel* shown = m_modalPanel;
        m_modalPanel = nullptr;
        delete shown;
        CCMsg closed(kMsgModalClosed);
        DispatchEvent(&closed);
    }
    if (panel != nullptr && AddChild(panel)) {
        m_modalPanel = panel;
    }
    Invalidate(false);
}

void CCPageManager::SetHovered(CControl* control)
{
    if (control != nullptr && control->m_enabled == 0) {
        return;
    }
    m_hoveredObject = control;
    if (control != m_prevHovered && m_timers) {
        m_timers->StartOneShot(kTimerHover, kHoverDelayMs);
    }
}

void CCPageManager::ForgetObject(CCPageObject* object)
{
    if (object == nullptr) {
        return;
    }
    // A fade pass in progress may be drawing the object: it ends before the entry goes, and no
    // later pass sees the object.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fades.RemoveObject(object);
    if (m_capturedObject == object) {
        m_capturedObject = nullptr;
        object->m_captured = 0;
        // A knob taken out mid-drag never hears its release: the pointer it hid comes back.
        EndKnobDrag(KnobDragStart());
    }
    if (m_hoveredObject == object) {
        m_hoveredObject = nullptr;
    }
    if (m_prevHovered == object) {
        m_prevHovered = nullptr;
    }
    if (m_modalPanel == object) {
        m_modalPanel = nullptr;
    }
    if (m_inlineEditor != nullptr && m_inlineEditor->m_ownerBox == object) {
        // The box is going: the editor closes without telling it anything.
        m_inlineEditor->m_ownerBox = nullptr;
        CloseInlineEditor();
    }
    if (m_process != nullptr) {
        m_process->ForgetListener(object);
    }
    for (CCPageObject* c = object->m_firstChild; c != nullptr; c = c->m_nextSibling) {
        ForgetObject(c);
    }
}

void CCPageManager::ReleasePointerForModal()
{
    ShowCursorIfHidden();
    if (m_capturedObject != nullptr) {
        m_capturedObject->SetCapture(false);
    }
}

void CCPageManager::CloseInlineEditor()
{
    CCEditCtrl* editor = m_inlineEditor;
    if (editor == nullptr) {
        return;
    }
    editor->Close();
    if (m_inlineEditor == editor) {
        delete editor;
    }
    m_inlineEditor = nullptr;
}

void CCPageManager::FadeTo(CCPageObject* object, std::uint8_t alpha, std::int32_t speed, std::int16_t doneType)
{
    if (object == nullptr) {
        return;
    }
    // The alpha written at once below is one the fade worker reads while it draws.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_windowLive != 0 && object->IsVisibleAndShown() && m_fades.AddFade(object, alpha, speed, doneType)) {
        return;
    }
    object->m_alpha = alpha;
    object->Invalidate(true);
    if (doneType != 0) {
        CCMsg done(doneType);
        object->DispatchToSubtree(&done);
    }
}

void CCPageManager::StopFades()
{
    m_fades.SetDisabled(true);
    m_fades.Clear();
}
