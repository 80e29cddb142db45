#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "toolkit/CCFadeAnimator.h"
#include "toolkit/CCPageObject.h"

class CControl;
class CCDrawContext;
class CCEditCtrl;
class CCModalPanel;
class CCTimerSet;
class CDevProcess;

// Thrown by a handler to make CCPageManager::DispatchEvent treat its message as not handled.
class CCPageException : public std::exception {
public:
    const char* what() const noexcept override { return "page handler gave up"; }
};

inline constexpr std::uint32_t kHoverDelayMs = 400;

// The root of a window's page-object tree and the toolkit's entry point for input, timers and
// posted messages. It decides who sees an input message (the modal panel, the captured object or
// the tree), tracks the control under the mouse, picks the cursor, owns the timer set and the fade
// animator, and holds the recursive lock that serialises dispatch, drawing and flushing. A
// subclass supplies FlushRect, and stops the fades in its destructor (StopFades), since the fade
// worker may flush until then; the manager's own destructor stops them again before it deletes
// the tree.
class CCPageManager : public CCPageObject {
public:
    explicit CCPageManager(const CCRect& rect);
    ~CCPageManager() override;

    bool OnMessage(CCMsg* msg) override;
    void Invalidate(bool objectOnly) override;
    // The tree's redraw, then the modal panel once more over an object repainted beneath it.
    void Redraw(CCDrawContext* context, CCPageObject* object) override;

    // Input, timer and posted messages; true only when the manager's own handling or a top-level
    // subtree took the message.
    virtual bool DispatchEvent(CCMsg* msg);
    // Copies the rect from m_offscreen to the window and has it shown. Runs under m_mutex.
    virtual void FlushRect(const CCRect& rect) = 0;
    // The manager's own handling, run by OnMessage inside an update level.
    virtual bool HandleManagerMessage(CCMsg* msg);

    // Shows a panel modally (the manager takes it as its last child), or with null closes the
    // one shown. Showing the panel already shown does nothing.
    void ShowModal(CCModalPanel* panel);
    // A disabled control is refused.
    void SetHovered(CControl* control);
    // Drops every reference the manager and its device model hold to the object and its
    // subtree: fades, capture, hover, the modal panel, the in-place editor of a text box in it,
    // and the listener entries.
    void ForgetObject(CCPageObject* object);
    void CloseInlineEditor();

    // Fades: animated while the window is live and the object visible and shown, else the
    // alpha is set and the done message dispatched before FadeTo returns.
    void FadeTo(CCPageObject* object, std::uint8_t alpha, std::int32_t speed, std::int16_t doneType);
    void StopFades();

    // Redraw requests, each answered while the window lives.
    void InvalidateObject(CCPageObject* object, bool objectOnly);
    // Repaints now, then flushes the rect or adds it to the update level's union.
    void RedrawRect(const CCRect& rect, CCPageObject* object);
    void BeginUpdate();
    void EndUpdate();
    // Flushes the union collected so far without closing the update levels.
    void FlushPending();

    std::recursive_mutex m_mutex;
    CCFadeAnimator m_fades;
    CCPageObject* m_capturedObject = nullptr;
    CControl* m_hoveredObject = nullptr;
    CControl* m_prevHovered = nullptr;
    CCModalPanel* m_modalPanel = nullptr;
    CCEditCtrl* m_inlineEditor = nullptr;  // owned
    std::unique_ptr<CCTimerSet> m_timers;

    // Set by the owner.
    CDevProcess* m_process = nullptr;  // not owned; set before the page is added
    std::uint8_t m_windowLive = 0;
    CCDrawContext* m_offscreen = nullptr;  // not owned
    std::uint8_t m_drawingEnabled = 0;

    // Redraw state.
    std::uint8_t m_dirtyPending = 0;
    CCRect m_dirtyRect;
    std::int16_t m_updateNesting = 0;

private:
    void CloseModalPanel();
    // Before an alert, dialog or pop-up menu opens: the pointer a knob drag hid comes back and
    // the capture ends, so that the modal window gets the pointer and the drag does not go on
    // without a button held once it is over.
    void ReleasePointerForModal();
    bool DispatchToTree(CCMsg* msg, CCMouseMsg* mouse);

    std::size_t m_modalBeginObserver = 0;
};
