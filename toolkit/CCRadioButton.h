#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/CControl.h"

class CSimpleButton;

// A group of CSimpleButton members of which exactly one is on; the group's value is the index of
// that member. Members are the group's children (positioned relative to the group) and go with
// it; they have no id, no listener and the set-only mode, so their changes reach the group first.
class CCRadioButton : public CControl {
public:
    // The ignored flag is accepted and not used.
    CCRadioButton(std::int32_t id, const CCRect& rect, std::uint8_t buttonCount, std::int32_t backgroundImageId,
                  bool ignored, CCPageObject* listener, std::uint16_t groupBits);
    ~CCRadioButton() override;

    // A member with frames as wide as its rect; an initial value of 1 selects it, quietly.
    CSimpleButton* AddButton(const CCRect& rect, std::int32_t stripImageId, std::int32_t initialValue, bool alphaHint);
    CSimpleButton* AddButton(const CCPoint& origin, std::int32_t stripImageId, std::uint16_t frameCount,
                             std::int32_t initialValue, bool alphaHint);

    std::int32_t CursorAt(const CCPoint& point) override;
    // A double-click does not reset the group.
    void ResetToDefault() override {}
    bool OnControlMessage(CCMsg* msg) override;
    bool OnControlMouse(CCMouseMsg* msg) override;
    void DrawContent(CCDrawContext* context) override;
    // Every change of the group's value: an index outside the members is ignored; otherwise every
    // member is set on or off, then the value is stored and notified.
    void SetValueEx(std::int32_t value, bool notify, bool redraw, bool objectOnly, bool forced) override;

    std::vector<CSimpleButton*> m_members;  // not owned: they are children
    std::uint8_t m_memberCount = 0;

private:
    CSimpleButton* Adopt(CSimpleButton* member, std::int32_t initialValue);
    bool EnableMembers(const CCMsg& msg);
    bool MemberChanged(const CCMsg& msg);
};
