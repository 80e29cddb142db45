/*
 * Adds a modal kind to a panel, stored by both constructors, and replaces the panel's hit test.
 */
#include "toolkit/CCModalPanel.h"

CCModalPanel::CCModalPanel(const CCPoint& origin, std::int32_t backgroundImageId, std::int32_t modalKind, bool ignored,
                           CCPageObject* listener, std::uint16_t groupBits)
    : CCPanel(origin, backgroundImageId, ignored, listener, groupBits), m_modalKind(modalKind)
{
}

CCModalPanel::CCModalPanel(const CCRect& rect, std::int32_t modalKind, CCPageObject* listener, std::uint16_t groupBits)
    : CCPanel(rect, 0, false, listener, groupBits), m_modalKind(modalKind)
{
}

bool CCModalPanel::HitTest(const CCPoint& point)
{
    // The qualified call bypasses any override in the classes between.
    return CCPageObject::HitTest(point);
}
