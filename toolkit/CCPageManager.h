#pragma once

#include "toolkit/CCPageObject.h"

class CDevProcess;

// The root of a window's page-object tree and the toolkit's entry point for input, timers and
// posted messages. A subclass supplies FlushRect.
class CCPageManager : public CCPageObject {
public:
    explicit CCPageManager(const CCRect& rect);
    ~CCPageManager() override;

    // Copies the rect from the offscreen context to the window.
    virtual void FlushRect(const CCRect& rect) = 0;
    virtual bool HandleManagerMessage(CCMsg* msg);

    // Drops every reference the manager and its device model hold to the object and its subtree.
    void ForgetObject(CCPageObject* object);

    // The device model that controls bind to; not owned, set by the owner before the page is added.
    CDevProcess* m_process = nullptr;
};
