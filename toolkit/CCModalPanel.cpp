#include "toolkit/CCModalPanel.h"

CCModalPanel::CCModalPanel(const CCRect& rect, std::int32_t modalKind, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(kIdNone, rect, 0, 0, 0, listener, groupBits), m_modalKind(modalKind)
{
}

bool CCModalPanel::HitTest(const CCPoint& point)
{
    return CCPageObject::HitTest(point);
}

bool CCModalPanel::OnMouse(CCMouseMsg*)
{
    return false;
}
