#include "toolkit/CCFadeAnimator.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/Clock.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCPageObject.h"

namespace {

// Above this the duration is no longer a deadline that wrap-safe clock arithmetic can reach.
constexpr std::int64_t kLongestDurationMs = 0x7FFFFFFF;

class ManagerLock {
public:
    explicit ManagerLock(std::recursive_mutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex != nullptr) {
            m_mutex->lock();
        }
    }
    ~ManagerLock()
    {
        if (m_mutex != nullptr) {
            m_mutex->unlock();
        }
    }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    std::recursive_mutex* m_mutex;
};

void SendDone(CCPageObject* object, std::int16_t doneType)
{
    if (doneType != 0) {
        CCMsg done(doneType);
        object->DispatchToSubtree(&done);
    }
}

}  // namespace

CCFadeAnimator::CCFadeAnimator(std::recursive_mutex* managerMutex) : m_managerMutex(managerMutex)
{
    m_runningThreads = 1;
    try {
        m_thread = std::thread([this] { ThreadMain(); });
    } catch (const std::system_error&) {
        // No worker: AddFade then answers false and the manager sets alphas at once.
        m_runningThreads = 0;
    }
}

CCFadeAnimator::~CCFadeAnimator()
{
    m_quit = 1;
    while (m_runningThreads.load() != 0) {
        m_wakeUp.Signal();
        platform::GetClock().SleepFor(kFadeQuitPollMs);
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CCFadeAnimator::AddFade(CCPageObject* object, std::uint8_t alpha, std::int32_t speed, std::int16_t doneType)
{
    if (m_disabled != 0) {
        return true;
    }
    if (object == nullptr || m_runningThreads.load() == 0) {
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        m_entries.remove_if([object](const CCFadeEntry& e) { return e.m_object == object; });
        CCFadeEntry entry;
        entry.m_startMs = platform::GetClock().NowMs();
        entry.m_object = object;
        entry.m_from = object->m_alpha;
        entry.m_to = alpha;
        const std::int64_t steps = entry.m_to > entry.m_from ? entry.m_to - entry.m_from : entry.m_from - entry.m_to;
        const std::int64_t duration = static_cast<std::int64_t>(std::max(speed, 0)) * steps / 10;
        entry.m_durationMs = static_cast<std::uint32_t>(std::min(duration, kLongestDurationMs));
        entry.m_doneType = doneType;
        entry.m_immediate = entry.m_from == entry.m_to ? 1 : 0;
        entry.m_serial = m_nextSerial++;
        m_entries.push_back(entry);
    }
    m_wakeUp.Signal();
    return true;
}

bool CCFadeAnimator::RemoveObject(CCPageObject* object)
{
    if (object == nullptr) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->m_object == object) {
            m_entries.erase(it);
            return true;
        }
    }
    for (CCPageObject* c = object->m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (RemoveObject(c)) {
            return true;
        }
    }
    return false;
}

void CCFadeAnimator::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    m_entries.clear();
}

void CCFadeAnimator::SetDisabled(bool disable)
{
    if (!disable) {
        m_disabled = 0;
        return;
    }
    ManagerLock manager(m_managerMutex);
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    m_entries.clear();
    m_disabled = 1;
}

void CCFadeAnimator::ThreadMain()
{
    std::uint32_t wait = platform::kWaitForever;
    for (;;) {
        if (m_quit != 0) {
            --m_runningThreads;
            return;
        }
        m_wakeUp.Wait(wait);  // a signal or the time running out
        if (m_quit != 0) {
            continue;
        }
        wait = RunPass();
    }
}

std::list<CCFadeEntry>::iterator CCFadeAnimator::Find(std::uint64_t serial)
{
    return std::find_if(m_entries.begin(), m_entries.end(), [serial](const CCFadeEntry& e) { return e.m_serial == serial; });
}

std::uint32_t CCFadeAnimator::RunPass()
{
    ManagerLock manager(m_managerMutex);
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    std::uint32_t wait = platform::kWaitForever;
    // A done message or a repaint may add, replace or remove entries (a handler may even delete
    // an object), so each entry is looked up again by its serial rather than held.
    std::vector<std::uint64_t> serials;
    serials.reserve(m_entries.size());
    for (const CCFadeEntry& e : m_entries) {
        serials.push_back(e.m_serial);
    }
    for (std::uint64_t serial : serials) {
        auto it = Find(serial);
        if (it == m_entries.end()) {
            continue;
        }
        bool finished = false;
        const std::uint32_t w = StepEntry(*it, &finished);
        it = Find(serial);
        if (it != m_entries.end() && finished) {
            m_entries.erase(it);
        }
        wait = std::min(wait, w);
    }
    return wait;
}

std::uint32_t CCFadeAnimator::Step(const CCFadeEntry& entry)
{
    return StepEntry(entry, nullptr);
}

std::uint32_t CCFadeAnimator::StepEntry(const CCFadeEntry& entry, bool* finished)
{
    // A copy: the done message may remove the entry.
    const CCFadeEntry e = entry;
    CCPageObject* object = e.m_object;
    const std::int64_t from = e.m_from;
    const std::int64_t to = e.m_to;
    const std::uint32_t elapsed = platform::ElapsedMs(platform::GetClock().NowMs(), e.m_startMs);
    std::int64_t a = to;
    if (e.m_durationMs != 0 && elapsed <= e.m_durationMs) {
        a = std::clamp<std::int64_t>(from + (to - from) * elapsed / e.m_durationMs, 0, 255);
    }
    if (finished != nullptr) {
        // An immediate entry has done its one job even when the alpha moved meanwhile; left in
        // the list it would invalidate and report done on every pass with no wait between.
        *finished = e.m_immediate != 0 || a == to;
    }
    if (e.m_immediate != 0) {
        object->Invalidate(true);
        SendDone(object, e.m_doneType);
        return 0;
    }
    if (a != object->m_alpha) {
        object->m_alpha = static_cast<std::uint8_t>(a);
        object->Invalidate(true);
        if (a == to) {
            SendDone(object, e.m_doneType);
        }
    }
    if (a == to) {
        return 0;
    }
    const std::int64_t next = to > from ? a + 1 : a - 1;
    const std::int64_t due = (next - from) * e.m_durationMs / (to - from);
    const std::int64_t now = platform::ElapsedMs(platform::GetClock().NowMs(), e.m_startMs);
    // The alpha follows whole milliseconds: a value due already (a fast fade, or the rounding of
    // `due`) shows at the next one, and the worker must not spin until then.
    return due > now ? static_cast<std::uint32_t>(due - now) : 1;
}
