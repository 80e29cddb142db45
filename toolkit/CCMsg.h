#pragma once

#include <cstdint>

class CCPageObject;

// Message types (CCMsg::m_type).
inline constexpr std::int16_t kMsgMouseDown = 257;
inline constexpr std::int16_t kMsgMouseUp = 258;
inline constexpr std::int16_t kMsgOtherMouseDown = 259;
inline constexpr std::int16_t kMsgOtherMouseUp = 260;
inline constexpr std::int16_t kMsgMouseMoved = 261;
inline constexpr std::int16_t kMsgMouseWheel = 262;  // m_id: the wheel delta
inline constexpr std::int16_t kMsgKeyDown = 263;     // m_id: the character code
inline constexpr std::int16_t kMsgMouseMultiClick = 264;
inline constexpr std::int16_t kMsgOtherMultiClick = 265;
inline constexpr std::int16_t kMsgKeyUp = 266;
inline constexpr std::int16_t kMsgHitQuery = 267;  // the answer is written to m_sender
inline constexpr std::int16_t kMsgSetValue = 513;
inline constexpr std::int16_t kMsgValueChanged = 514;
inline constexpr std::int16_t kMsgInvalidate = 515;
inline constexpr std::int16_t kMsgHoverSettled = 517;
inline constexpr std::int16_t kMsgTimer = 518;
inline constexpr std::int16_t kMsgSetEnabled = 522;
inline constexpr std::int16_t kMsgEditCommitted = 525;
inline constexpr std::int16_t kMsgEditEnded = 526;
inline constexpr std::int16_t kMsgModalClosed = 529;
inline constexpr std::int16_t kMsgSetGroupMask = 530;
inline constexpr std::int16_t kMsgFadeDone = 531;
inline constexpr std::int16_t kMsgPreferenceChanged = 532;
inline constexpr std::int16_t kMsgEnableMembers = 544;

// One number space serves object ids, control tags, parameter indices and the ids of
// kMsgSetValue, kMsgValueChanged and kMsgTimer.
inline constexpr std::int32_t kTimerHover = 256;
inline constexpr std::int32_t kTagDisplay = 285;       // display-only objects
inline constexpr std::int32_t kIdNone = 4096;          // no id; never bound, never hovered
inline constexpr std::int32_t kIdDecoration = 4097;    // inert: created disabled, never enabled
inline constexpr std::int32_t kIdRefreshAll = 4098;    // change queue: refresh every bound control
inline constexpr std::int32_t kIdQueueEmpty = 4099;    // change queue: what an empty queue yields
inline constexpr std::int32_t kTimerEditorTick = 4099;

// A message between page objects. The sender builds it on its stack and passes it by pointer;
// receivers may change it. Every field a constructor does not take is 0, false or null.
class CCMsg {
public:
    CCMsg() = default;
    explicit CCMsg(std::int16_t type) : m_type(type) {}
    CCMsg(std::int16_t type, std::int32_t id) : m_type(type), m_id(id), m_redraw(1) {}
    CCMsg(std::int16_t type, std::int32_t id, std::int32_t intValue, float floatValue, CCPageObject* sender)
        : m_sender(sender), m_type(type), m_id(id), m_intValue(intValue), m_floatValue(floatValue), m_redraw(1)
    {
    }
    CCMsg(std::int16_t type, std::int32_t id, float floatValue, bool redraw)
        : m_type(type), m_id(id), m_floatValue(floatValue), m_redraw(redraw ? 1 : 0)
    {
    }
    CCMsg(std::int16_t type, std::int32_t id, float floatValue, CCPageObject* sender)
        : m_sender(sender), m_type(type), m_id(id), m_floatValue(floatValue), m_redraw(1)
    {
    }
    CCMsg(std::int16_t type, CCPageObject* sender, bool objectOnly)
        : m_sender(sender), m_type(type), m_redraw(1), m_objectOnly(objectOnly ? 1 : 0)
    {
    }
    CCMsg(std::int16_t type, std::int32_t id, void* data) : m_type(type), m_id(id), m_data(data) {}
    CCMsg(std::int16_t type, std::int32_t id, std::int32_t intValue, bool redraw)
        : m_type(type), m_id(id), m_intValue(intValue), m_redraw(redraw ? 1 : 0)
    {
    }
    virtual ~CCMsg() = default;

    CCMsg(const CCMsg&) = default;
    CCMsg& operator=(const CCMsg&) = default;

    CCPageObject* m_sender = nullptr;
    std::int16_t m_type = 0;
    std::int32_t m_id = 0;
    std::int32_t m_intValue = 0;
    float m_floatValue = 0.0f;
    void* m_data = nullptr;
    std::uint8_t m_keepDisabled = 0;
    std::uint8_t m_redraw = 0;
    std::uint8_t m_objectOnly = 0;
    std::uint8_t m_forced = 0;
    std::uint8_t m_deliverToHidden = 0;
};

// Mouse input, filled in by the window's event translation. Receivers tell it from a plain
// message by its run-time type, never by its type number.
class CCMouseMsg : public CCMsg {
public:
    CCMouseMsg() = default;

    std::int32_t m_x = 0;  // view coordinates, the same as every object's rect
    std::int32_t m_y = 0;
    std::int32_t m_dx = 0;  // the raw movement of this event
    std::int32_t m_dy = 0;
    std::int32_t m_globalX = 0;
    std::int32_t m_globalY = 0;
    std::uint8_t m_shift = 0;
    std::uint8_t m_control = 0;
};
