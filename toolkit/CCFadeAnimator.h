#pragma once

#include <cstdint>
#include <mutex>

class CCPageObject;

// Steps the alpha of page objects toward their targets. The page manager owns one and reaches
// it through FadeTo, StopFades and ForgetObject.
//
// This animator runs no fades yet: AddFade answers false, and the page manager then sets the
// target alpha at once, as it does while the window is not live.
class CCFadeAnimator {
public:
    explicit CCFadeAnimator(std::recursive_mutex* managerMutex);
    ~CCFadeAnimator();

    CCFadeAnimator(const CCFadeAnimator&) = delete;
    CCFadeAnimator& operator=(const CCFadeAnimator&) = delete;

    // True when the request was taken (or dropped because the animator is disabled); false when
    // the animator does not run it and the caller must apply the target itself.
    bool AddFade(CCPageObject* object, std::uint8_t alpha, std::int32_t speed, std::int16_t doneType);
    // True when an entry of the object or of one of its descendants was removed.
    bool RemoveObject(CCPageObject* object);
    void Clear();
    void SetDisabled(bool disable);

private:
    std::recursive_mutex* m_managerMutex;
    bool m_disabled = false;
};
