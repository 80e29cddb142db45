#include "platform/fake/FakeEventLoopTimers.h"

#include <algorithm>

#include "platform/BlockingOperation.h"
#include "platform/ModalDepth.h"

namespace platform {

// The clock keeps its observers for its whole life; this lets one outlive the timers.
struct FakeEventLoopTimers::State {
    FakeEventLoopTimers* owner;
};

FakeEventLoopTimers::FakeEventLoopTimers(FakeClock& clock)
    : m_clock(clock), m_state(std::make_shared<State>(State{this})), m_previous(SetEventLoopTimers(this))
{
    std::weak_ptr<State> weak = m_state;
    m_clock.AddObserver([weak](std::uint32_t now) {
        if (auto state = weak.lock()) {
            state->owner->FireDue(now);
        }
    });
}

FakeEventLoopTimers::~FakeEventLoopTimers()
{
    SetEventLoopTimers(m_previous);
}

TimerHandle FakeEventLoopTimers::Install(std::uint32_t delayMs, std::uint32_t intervalMs, TimerCallback callback,
                                         void* userData)
{
    if (callback == nullptr) {
        return kNoTimer;
    }
    if (m_failInstalls > 0) {
        --m_failInstalls;
        return kNoTimer;
    }
    ++m_installs;
    const TimerHandle handle = m_nextHandle++;
    m_timers.push_back({handle, m_clock.NowMs() + delayMs, intervalMs, true, callback, userData});
    return handle;
}

void FakeEventLoopTimers::SetNextFire(TimerHandle timer, std::uint32_t delayMs)
{
    if (Timer* t = Find(timer)) {
        t->dueMs = m_clock.NowMs() + delayMs;
        t->armed = true;
    }
}

void FakeEventLoopTimers::Remove(TimerHandle timer)
{
    std::erase_if(m_timers, [timer](const Timer& t) { return t.handle == timer; });
}

std::size_t FakeEventLoopTimers::InstalledCount() const
{
    return m_timers.size();
}

FakeEventLoopTimers::Timer* FakeEventLoopTimers::Find(TimerHandle timer)
{
    for (Timer& t : m_timers) {
        if (t.handle == timer) {
            return &t;
        }
    }
    return nullptr;
}

FakeEventLoopTimers::Timer* FakeEventLoopTimers::NextDue(std::uint32_t now, std::uint32_t limit)
{
    Timer* best = nullptr;
    for (Timer& t : m_timers) {
        if (!t.armed || !DeadlineReached(limit, t.dueMs)) {
            continue;
        }
        // Compared relative to now, so that a wrap of the counter keeps the order.
        if (best == nullptr || static_cast<std::int32_t>(t.dueMs - now) < static_cast<std::int32_t>(best->dueMs - now)) {
            best = &t;
        }
    }
    return best;
}

void FakeEventLoopTimers::FireDue(std::uint32_t now)
{
    if (m_firing) {
        return;  // a callback moved the clock; the outer walk picks up what fell due
    }
    m_firing = true;
    while (Timer* t = NextDue(now, now)) {
        const TimerHandle handle = t->handle;
        const TimerCallback callback = t->callback;
        void* userData = t->userData;
        if (t->intervalMs == 0) {
            t->armed = false;
        } else {
            const std::uint32_t late = now - t->dueMs;
            t->dueMs += (late / t->intervalMs + 1) * t->intervalMs;
        }
        // A real event loop runs nothing while a modal loop or a blocking operation holds it.
        if (InModalLoop() || InBlockingOperation()) {
            ++m_dropped;
            continue;
        }
        callback(handle, userData);  // may install, re-arm or remove timers, this one included
        now = m_clock.NowMs();
    }
    m_firing = false;
}

void FakeEventLoopTimers::RunFor(std::uint32_t ms)
{
    const std::uint32_t target = m_clock.NowMs() + ms;
    for (;;) {
        const std::uint32_t now = m_clock.NowMs();
        if (static_cast<std::int32_t>(target - now) < 0) {
            return;  // a callback slept past the target
        }
        Timer* next = NextDue(now, target);
        if (next == nullptr) {
            break;
        }
        if (next->dueMs == now || DeadlineReached(now, next->dueMs)) {
            FireDue(now);
        } else {
            m_clock.Set(next->dueMs);
        }
    }
    if (m_clock.NowMs() != target) {
        m_clock.Set(target);
    }
}

}  // namespace platform
