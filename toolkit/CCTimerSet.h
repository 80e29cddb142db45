#pragma once

#include <cstdint>

#include "platform/EventLoopTimers.h"

class CCPageManager;

inline constexpr int kMaxTimers = 10;

// One installed timer; the record itself is the user data of its platform timer, so the firing
// finds its owner and id without a lookup.
struct CCTimerSlot {
    CCPageManager* m_owner = nullptr;
    std::uint16_t m_id = 0;                     // 0 in a free slot
    platform::TimerHandle m_timer = platform::kNoTimer;  // kNoTimer marks a free slot
};

// Up to kMaxTimers event-loop timers of one page manager, each known by an id from 1 to 65535.
// A firing becomes a kMsgTimer with the id, dispatched to the owner under its lock.
class CCTimerSet {
public:
    explicit CCTimerSet(CCPageManager* owner);
    ~CCTimerSet();

    // The slots are handed to the platform by address; a copy would leave it firing into them.
    CCTimerSet(const CCTimerSet&) = delete;
    CCTimerSet& operator=(const CCTimerSet&) = delete;

    // True only when a new timer was installed. Starting an id that is installed re-arms it
    // (delay from now, its kind and interval kept) and answers false. Id 0, ids above 65535 and an
    // eleventh id are refused.
    bool StartOneShot(std::int32_t id, std::uint32_t ms) { return Start(true, id, ms); }
    bool StartRepeating(std::int32_t id, std::uint32_t ms) { return Start(false, id, ms); }
    // An id that no slot carries is ignored.
    void Stop(std::int32_t id);
    void RemoveAll();

    static void OnTimer(platform::TimerHandle timer, void* slot);

    const CCTimerSlot& Slot(int index) const { return m_slots[index]; }

private:
    void Init();
    bool Start(bool oneShot, std::int32_t id, std::uint32_t ms);

    CCPageManager* m_owner;
    platform::TimerCallback m_callback = nullptr;
    CCTimerSlot m_slots[kMaxTimers];
};
