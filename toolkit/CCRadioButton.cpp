/*
 * Runs a set of buttons as one control whose value is an index into m_members. A member's own
 * change arrives as a value-changed message, while wheel steps and set-value messages address the
 * group directly. A new selection goes through SetValueEx, which gives every member its on or off
 * state before CControl stores the value. Members are added one at a time, and the group's range
 * grows with them.
 */
#include "toolkit/CCRadioButton.h"

#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CSimpleButton.h"
#include "toolkit/Cursor.h"
#include "toolkit/Toolkit.h"

namespace {

constexpr std::uint8_t kDisabledMemberAlpha = 80;

}  // namespace

CCRadioButton::CCRadioButton(std::int32_t id, const CCRect& rect, std::uint8_t buttonCount,
                             std::int32_t backgroundImageId, bool, CCPageObject* listener, std::uint16_t groupBits)
    : CControl(id, rect, 0, std::int32_t{buttonCount} - 1, 0, listener, groupBits)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (backgroundImageId != 0 && cache != nullptr) {
        m_background = cache->GetBitmap(backgroundImageId, true);
    }
}

CCRadioButton::~CCRadioButton() = default;

CSimpleButton* CCRadioButton::AddButton(const CCRect& rect, std::int32_t stripImageId, std::int32_t initialValue,
                                        bool alphaHint)
{
    return Adopt(new CSimpleButton(kIdNone, rect, stripImageId, kButtonSetOnly, initialValue, alphaHint, nullptr, 0),
                 initialValue);
}

CSimpleButton* CCRadioButton::AddButton(const CCPoint& origin, std::int32_t stripImageId, std::uint16_t frameCount,
                                        std::int32_t initialValue, bool alphaHint)
{
    return Adopt(new CSimpleButton(kIdNone, origin, stripImageId, frameCount, kButtonSetOnly, initialValue, alphaHint,
                                   nullptr, 0),
                 initialValue);
}

CSimpleButton* CCRadioButton::Adopt(CSimpleButton* member, std::int32_t initialValue)
{
    // m_memberCount is still the index of the new member here, so the third button added with 1
    // makes the value 2. Writing m_value directly tells no listener.
    if (initialValue == 1) {
        m_value = m_memberCount;
    }
    ++m_memberCount;
    // Replaces the range the constructor took from buttonCount: after three buttons it is 0 to 2,
    // whatever count was announced.
    SetRange(0, std::int32_t{m_memberCount} - 1);
    AddChild(member);
    m_members.push_back(member);
    return member;
}

std::int32_t CCRadioButton::CursorAt(const CCPoint&)
{
    return kCursorPointingHand;
}

void CCRadioButton::SetValueEx(std::int32_t value, bool notify, bool redraw, bool objectOnly, bool forced)
{
    // Against the maximum, not the range: a one-member group has the range 1 but only index 0.
    if (value < 0 || value > m_max) {
        return;
    }
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        // Each member gets its state, not just the two that change: value 2 among four members
        // sends 0, 0, 1, 0.
        CCMsg set(kMsgSetValue, 0, static_cast<std::int64_t>(i) == value ? 1.0f : 0.0f, redraw);
        m_members[i]->OnMessage(&set);
    }
    CControl::SetValueEx(value, notify, redraw, objectOnly, forced);
}

bool CCRadioButton::EnableMembers(const CCMsg& msg)
{
    // The message carries the tag of the group it is meant for, and other groups leave it
    // unhandled.
    if (msg.m_intValue != m_tag) {
        return false;
    }
    const auto bits = static_cast<std::uint32_t>(msg.m_id);
    std::uint32_t i = 0;
    for (CCPageObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling, ++i) {
        // Bit i decides child i: bits of 5 enable children 0 and 2 and disable the rest. The test
        // against 32 has to come first, since shifting a 32-bit value that far is undefined;
        // children from index 32 on are disabled.
        if (i < 32 && (bits >> i & 1u) != 0) {
            child->SetEnabled(true, 0);
        } else {
            child->SetEnabled(false, kDisabledMemberAlpha);
        }
    }
    Invalidate(false);
    return true;
}

bool CCRadioButton::MemberChanged(const CCMsg& msg)
{
    // The size serves as "not found", so a change reported by anything but a member is left
    // unhandled.
    std::size_t sender = m_members.size();
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i] == msg.m_sender) {
            sender = i;
        }
    }
    if (sender == m_members.size()) {
        return false;
    }
    // The copy keeps the reported value steady while the loop below sends messages and notifies.
    const CCMsg reported = msg;
    const float others = ValueToNormalised(reported.m_intValue == 0 ? 1 : 0);
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        if (i != sender) {
            CCMsg set(kMsgSetValue, 0, others, true);
            // Only a report of 1 moves the group's value to the sender; after a report of 0,
            // m_value stays as it was.
            m_members[i]->OnMessage(&set);
        } else if (reported.m_intValue == 1) {
            SetValue(static_cast<std::int32_t>(i), true, true, false);
        }
    }
    return true;
}

bool CCRadioButton::OnControlMessage(CCMsg* msg)
{
    // A message the group sent itself is dropped, so its own notification cannot set it again if
    // it comes back.
    if (msg == nullptr || msg->m_sender == this) {
        return false;
    }
    switch (msg->m_type) {
    case kMsgSetValue:
        SetValueWithDefaultNotify(NormalisedToValue(msg->m_floatValue), msg->m_redraw != 0, false);
        return true;
    case kMsgEnableMembers:
        return EnableMembers(*msg);
    case kMsgValueChanged:
        return MemberChanged(*msg);
    default:
        return false;
    }
}

bool CCRadioButton::OnControlMouse(CCMouseMsg* msg)
{
    if (msg == nullptr || msg->m_type != kMsgMouseWheel || !CCPageObject::HitTest({msg->m_x, msg->m_y})) {
        return false;
    }
    // A positive m_id steps towards index 0. There is no wrapping: SetValueEx ignores -1 and
    // anything above m_max, yet the wheel message counts as handled.
    SetValue(msg->m_id > 0 ? m_value - 1 : m_value + 1, true, true, false);
    return true;
}

void CCRadioButton::DrawContent(CCDrawContext* context)
{
    if (context != nullptr && IsVisibleAndShown() && m_background != nullptr) {
        context->DrawBitmap(m_background, {m_rect.left, m_rect.top}, {0, 0}, {0, 0});
    }
}
