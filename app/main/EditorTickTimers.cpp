/*
 * Forwards timers to the ones that were in place before, with Fire as their callback; Fire then
 * makes the real call. A record for each handle holds the real callback and its data until Remove
 * or the destructor drops it.
 */
#include "app/main/EditorTickTimers.h"

#include "toolkit/CCMsg.h"
#include "toolkit/CCTimerSet.h"

EditorTickTimers::EditorTickTimers(std::function<void()> tickDone)
    : m_inner(&platform::GetEventLoopTimers()), m_tickDone(std::move(tickDone))
{
    // Comes after m_inner has taken the previous timers; in the other order m_inner would be this
    // object and each forwarded call would recurse.
    platform::SetEventLoopTimers(this);
}

EditorTickTimers::~EditorTickTimers()
{
    platform::SetEventLoopTimers(m_inner);
    // Timers still installed through this object fire into records that go with it.
    for (const auto& [handle, installed] : m_installed) {
        m_inner->Remove(handle);
    }
}

platform::TimerHandle EditorTickTimers::Install(std::uint32_t delayMs, std::uint32_t intervalMs,
                                                platform::TimerCallback callback, void* userData)
{
    auto installed = std::make_unique<Installed>(Installed{this, callback, userData});
    // The record's address stays valid when the map rehashes, since the map holds just a pointer
    // to it.
    const platform::TimerHandle handle = m_inner->Install(delayMs, intervalMs, &EditorTickTimers::Fire, installed.get());
    if (handle != platform::kNoTimer) {
        m_installed[handle] = std::move(installed);
    }
    return handle;
}

void EditorTickTimers::SetNextFire(platform::TimerHandle timer, std::uint32_t delayMs)
{
    m_inner->SetNextFire(timer, delayMs);
}

void EditorTickTimers::Remove(platform::TimerHandle timer)
{
    m_inner->Remove(timer);
    m_installed.erase(timer);
}

void EditorTickTimers::Fire(platform::TimerHandle timer, void* installed)
{
    // The callback may remove its own timer, and the record with it: nothing of the record is
    // read after the call.
    const Installed record = *static_cast<const Installed*>(installed);
    // Decided before the call, as the callback may destroy the slot that userData points to.
    const bool editorTick = record.callback == &CCTimerSet::OnTimer && record.userData != nullptr &&
                            static_cast<const CCTimerSlot*>(record.userData)->m_id == kTimerEditorTick;
    record.callback(timer, record.userData);
    if (editorTick && record.owner->m_tickDone) {
        record.owner->m_tickDone();
    }
}
