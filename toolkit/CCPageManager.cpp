#include "toolkit/CCPageManager.h"

#include "toolkit/CDevProcess.h"

CCPageManager::CCPageManager(const CCRect& rect) : CCPageObject(rect) {}

CCPageManager::~CCPageManager()
{
    while (m_firstChild != nullptr) {
        delete m_firstChild;
    }
}

bool CCPageManager::HandleManagerMessage(CCMsg* msg)
{
    (void)msg;
    return false;
}

void CCPageManager::ForgetObject(CCPageObject* object)
{
    if (object == nullptr) {
        return;
    }
    if (m_process != nullptr) {
        m_process->ForgetListener(object);
    }
    for (CCPageObject* c = object->m_firstChild; c != nullptr; c = c->m_nextSibling) {
        ForgetObject(c);
    }
}
