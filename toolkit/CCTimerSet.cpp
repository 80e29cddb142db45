/*
 * Turns event-loop timers into kMsgTimer messages for one page manager. Start claims a free slot
 * and gives the platform that slot's address, so OnTimer reads the owner and id straight from its
 * user data. Stop and RemoveAll hand the platform timer back before they free the slot, and the
 * destructor does the same for whatever is still installed.
 */
#include "toolkit/CCTimerSet.h"

#include <mutex>

#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"

CCTimerSet::CCTimerSet(CCPageManager* owner) : m_owner(owner)
{
    Init();
}

CCTimerSet::~CCTimerSet()
{
    RemoveAll();
}

void CCTimerSet::Init()
{
    m_callback = &CCTimerSet::OnTimer;
    for (CCTimerSlot& slot : m_slots) {
        slot.m_timer = platform::kNoTimer;
        slot.m_id = 0;
    }
}

bool CCTimerSet::Start(bool oneShot, std::int32_t id, std::uint32_t ms)
{
    if (id <= 0 || id > 0xFFFF) {
        return false;
    }
    platform::EventLoopTimers& timers = platform::GetEventLoopTimers();
    // This pass must finish before a free slot is taken: the id may sit behind the first free
    // slot, and one id would then hold two timers.
    for (CCTimerSlot& slot : m_slots) {
        if (slot.m_timer != platform::kNoTimer && slot.m_id == id) {
            timers.SetNextFire(slot.m_timer, ms);
            return false;
        }
    }
    for (CCTimerSlot& slot : m_slots) {
        if (slot.m_timer == platform::kNoTimer) {
            // Owner and id are filled in before Install, so the slot is complete by the time its
            // callback can run.
            slot.m_owner = m_owner;
            slot.m_id = static_cast<std::uint16_t>(id);
            slot.m_timer = timers.Install(ms, oneShot ? 0 : ms, m_callback, &slot);
            if (slot.m_timer == platform::kNoTimer) {
                // A failed install leaves kNoTimer in the handle, so clearing the id makes the
                // slot fully free again.
                slot.m_id = 0;
                return false;
            }
            return true;
        }
    }
    return false;
}

void CCTimerSet::Stop(std::int32_t id)
{
    if (id <= 0 || id > 0xFFFF) {
        return;
    }
    for (CCTimerSlot& slot : m_slots) {
        if (slot.m_timer != platform::kNoTimer && slot.m_id == id) {
            platform::GetEventLoopTimers().Remove(slot.m_timer);
            slot.m_timer = platform::kNoTimer;
            slot.m_id = 0;
            return;
        }
    }
}

void CCTimerSet::RemoveAll()
{
    for (CCTimerSlot& slot : m_slots) {
        if (slot.m_timer != platform::kNoTimer) {
            platform::GetEventLoopTimers().Remove(slot.m_timer);
            slot.m_timer = platform::kNoTimer;
            slot.m_id = 0;
        }
    }
}

void CCTimerSet::OnTimer(platform::TimerHandle, void* userData)
{
    auto* slot = static_cast<CCTimerSlot*>(userData);
    if (slot == nullptr || slot->m_owner == nullptr) {
        return;
    }
    CCPageManager* owner = slot->m_owner;
    CCMsg msg(kMsgTimer, slot->m_id);
    // Under the lock like every other main-thread change of the tree: the editor's tick deletes
    // and changes page objects while the fade worker may be drawing them.
    std::lock_guard<std::recursive_mutex> lock(owner->m_mutex);
    owner->DispatchEvent(&msg);
}
