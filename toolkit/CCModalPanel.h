#pragma once

#include <cstdint>

#include "toolkit/CCPanel.h"

// A panel that the page manager shows modally, such as a dialog. Its kind decides how the
// manager treats input around it:
//   kind 0: a hit query goes into the panel; an unhandled press inside closes it;
//   kind 1: a hit query is answered by the panel; an unhandled press inside leaves it open;
//   kind 2: a hit query is answered by the panel; an unhandled press inside closes it;
//   others: as 0, but an unhandled press inside leaves it open.
// A press outside closes every kind.
class CCModalPanel : public CCPanel {
public:
    // Sized by its background image, as CCPanel's origin form. The ignored flag is not used.
    CCModalPanel(const CCPoint& origin, std::int32_t backgroundImageId, std::int32_t modalKind, bool ignored,
                 CCPageObject* listener, std::uint16_t groupBits);
    // A panel of the given rect without a background.
    CCModalPanel(const CCRect& rect, std::int32_t modalKind, CCPageObject* listener, std::uint16_t groupBits);

    // Unlike a control's, a point over one of the panel's own controls still counts as inside.
    bool HitTest(const CCPoint& point) override;

    std::int32_t m_modalKind;
};
