#include "toolkit/CCFadeAnimator.h"

CCFadeAnimator::CCFadeAnimator(std::recursive_mutex* managerMutex) : m_managerMutex(managerMutex) {}

CCFadeAnimator::~CCFadeAnimator() = default;

bool CCFadeAnimator::AddFade(CCPageObject*, std::uint8_t, std::int32_t, std::int16_t)
{
    return m_disabled;
}

bool CCFadeAnimator::RemoveObject(CCPageObject*)
{
    return false;
}

void CCFadeAnimator::Clear() {}

void CCFadeAnimator::SetDisabled(bool disable)
{
    if (disable && m_managerMutex != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(*m_managerMutex);
        m_disabled = true;
        return;
    }
    m_disabled = disable;
}
