#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPageObject.h"
#include "toolkit/CControl.h"

namespace pagetest {

// What an object received, in order, in a log shared by a whole tree.
struct Received {
    const CCPageObject* by;
    std::int16_t type;
    std::int32_t id;
    bool mouse;
};

using Log = std::vector<Received>;

// A page object that logs every message and answers as told.
class Probe : public CCPageObject {
public:
    Probe(Log& log, const CCRect& rect = {}, std::int32_t id = kIdNone, std::uint16_t groupBits = 0,
          CCPageObject* listener = nullptr)
        : CCPageObject(rect, listener, id, groupBits), m_log(log)
    {
    }

    bool OnMessage(CCMsg* msg) override { return Take(msg, false); }
    bool OnMouse(CCMouseMsg* msg) override { return Take(msg, true); }
    void OnMoved() override { ++m_moved; }
    void OnVisibilityChanged(bool visible) override { m_visibilityCalls.push_back(visible); }

    // Types this object takes; every other message is declined.
    std::vector<std::int16_t> m_takes;
    std::function<void(CCMsg*)> m_onMessage;
    int m_moved = 0;
    std::vector<bool> m_visibilityCalls;

private:
    bool Take(CCMsg* msg, bool mouse)
    {
        m_log.push_back({this, msg->m_type, msg->m_id, mouse});
        if (m_onMessage) {
            m_onMessage(msg);
        }
        for (std::int16_t t : m_takes) {
            if (t == msg->m_type) {
                return true;
            }
        }
        return false;
    }

    Log& m_log;
};

// A control that logs what reaches its subclass hooks and can be told to take them.
class ProbeControl : public CControl {
public:
    ProbeControl(Log& log, std::int32_t id, const CCRect& rect, std::int32_t min = 0, std::int32_t max = 100,
                 std::int32_t value = 0, CCPageObject* listener = nullptr, std::uint16_t groupBits = 0)
        : CControl(id, rect, min, max, value, listener, groupBits), m_log(log)
    {
    }

    bool OnControlMessage(CCMsg* msg) override
    {
        m_log.push_back({this, msg->m_type, msg->m_id, false});
        if (m_applySetValue && msg->m_type == kMsgSetValue) {
            SetValueEx(NormalisedToValue(msg->m_floatValue), false, msg->m_redraw != 0, true, msg->m_forced != 0);
            return true;
        }
        return m_takeMessages;
    }
    bool OnControlMouse(CCMouseMsg* msg) override
    {
        m_log.push_back({this, msg->m_type, msg->m_id, true});
        if (m_onMouse) {
            m_onMouse(msg);
        }
        return m_takeMouse && (m_takeAnywhere || HitTest(CCPoint{msg->m_x, msg->m_y}));
    }
    std::int32_t CursorAt(const CCPoint&) override { return m_cursor; }
    bool NeedsRedraw() override { return m_needsRedraw; }

    bool m_takeMessages = false;
    bool m_takeMouse = false;    // takes mouse messages inside it
    bool m_takeAnywhere = false;  // ... or anywhere, as a control holding the capture does
    bool m_applySetValue = false;
    bool m_needsRedraw = false;
    std::int32_t m_cursor = 0;
    std::function<void(CCMouseMsg*)> m_onMouse;

private:
    Log& m_log;
};

// A page manager whose window is a list of flushed rectangles.
class TestManager : public CCPageManager {
public:
    explicit TestManager(const CCRect& rect = {0, 0, 640, 650}) : CCPageManager(rect) {}
    ~TestManager() override { StopFades(); }
    void FlushRect(const CCRect& rect) override { m_flushes.push_back(rect); }
    bool HandleManagerMessage(CCMsg* msg) override
    {
        if (msg != nullptr) {
            m_managerSaw.push_back(msg->m_type);
        }
        return CCPageManager::HandleManagerMessage(msg);
    }

    std::vector<CCRect> m_flushes;
    std::vector<std::int16_t> m_managerSaw;
};

inline CCMouseMsg Mouse(std::int16_t type, std::int32_t x, std::int32_t y)
{
    CCMouseMsg m;
    m.m_type = type;
    m.m_x = x;
    m.m_y = y;
    return m;
}

// The messages of one type in the log, as (receiver, id) pairs.
inline std::vector<const CCPageObject*> ReceiversOf(const Log& log, std::int16_t type)
{
    std::vector<const CCPageObject*> out;
    for (const Received& r : log) {
        if (r.type == type) {
            out.push_back(r.by);
        }
    }
    return out;
}

}  // namespace pagetest
