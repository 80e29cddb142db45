#include "app/main/SimProbeControl.h"

#include <algorithm>

#include "toolkit/CCDrawContext.h"

SimProbeControl::SimProbeControl(std::int32_t tag, const CCRect& rect) : CControl(tag, rect, 0, 100, 0, nullptr, 0)
{
    // Its value is the parameter's own, as for every control the pedal model reads into.
    m_raw = 1;
}

bool SimProbeControl::OnMessage(CCMsg* msg)
{
    // The timer reaches the page tree after the editor's own handling of it, the pedal model's
    // tick included.
    if (msg->m_type == kMsgTimer && msg->m_id == kTimerEditorTick) {
        ++m_ticks;
        return false;
    }
    return CControl::OnMessage(msg);
}

bool SimProbeControl::OnMouse(CCMouseMsg* msg)
{
    if (msg->m_type != kMsgMouseDown || !m_rect.Contains(msg->m_x, msg->m_y) || m_rect.Width() <= 1) {
        return false;
    }
    const std::int32_t span = m_max - m_min;
    const std::int32_t value = m_min + (msg->m_x - m_rect.left) * span / (m_rect.Width() - 1);
    SetValue(value, true, true, false);
    return true;
}

std::int32_t SimProbeControl::FillWidth(std::int32_t value) const
{
    const std::int32_t span = std::max(m_max - m_min, 1);
    return std::clamp((value - m_min) * m_rect.Width() / span, 0, m_rect.Width());
}

void SimProbeControl::DrawContent(CCDrawContext* context)
{
    if (m_value != m_drawnValue) {
        m_drawnValue = m_value;
        m_drawnAtTick = m_ticks;
    }
    const ColourHolder back{{20, 20, 20, 255}, {0, 0, 0, 255}};
    const ColourHolder fill{{kFill[0], kFill[1], kFill[2], 255}, {0, 0, 0, 255}};
    // A fill includes its right column and bottom row.
    context->FillColour(back, {m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom - 1});
    const std::int32_t width = FillWidth(m_value);
    if (width > 0) {
        context->FillColour(fill, {m_rect.left, m_rect.top, m_rect.left + width - 1, m_rect.bottom - 1});
    }
}
