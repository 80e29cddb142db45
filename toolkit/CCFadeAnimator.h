#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

#include "toolkit/CEvent.h"

class CCPageObject;

// Shut-down signals the worker this often until it has left.
inline constexpr std::uint32_t kFadeQuitPollMs = 5;

// One running fade of one object.
struct CCFadeEntry {
    std::uint32_t m_startMs = 0;  // when the fade was added
    CCPageObject* m_object = nullptr;  // not owned
    std::uint32_t m_durationMs = 0;
    std::int16_t m_doneType = 0;  // dispatched into the object's subtree at the target; 0 for none
    std::uint8_t m_from = 0;
    std::uint8_t m_to = 0;
    std::uint8_t m_immediate = 0;  // the target was the alpha already
    std::uint64_t m_serial = 0;    // tells an entry from its replacement during a pass
};

// Steps the alpha of page objects toward their targets on a worker thread of its own. The page
// manager owns one and reaches it through FadeTo, StopFades and ForgetObject.
//
// The worker sleeps until the next alpha step of any fade is due, then takes the manager's lock
// and then the list lock (the system's lock order), writes the new alphas and invalidates the
// objects, so that their repaint and flush run on the worker. Adding, removing and clearing take
// only the list lock, so no thread waits for the manager's lock while it holds the list lock.
class CCFadeAnimator {
public:
    // Starts the worker. The manager's mutex must outlive the animator.
    explicit CCFadeAnimator(std::recursive_mutex* managerMutex);
    // Stops the worker and waits until it has left.
    ~CCFadeAnimator();

    CCFadeAnimator(const CCFadeAnimator&) = delete;
    CCFadeAnimator& operator=(const CCFadeAnimator&) = delete;

    // Fades the object from its current alpha to `alpha` in speed x |difference| / 10 ms,
    // replacing a fade of it that runs. True when the fade was taken, or dropped because the
    // animator is disabled; false when there is no worker to run it, and the caller then applies
    // the target itself.
    bool AddFade(CCPageObject* object, std::uint8_t alpha, std::int32_t speed, std::int16_t doneType);
    // Removes the object's entry, else the first entry of a descendant (depth first); true when
    // one was removed. The caller holds the manager's lock while the object may be in a pass.
    bool RemoveObject(CCPageObject* object);
    void Clear();
    // Disabling waits for a running pass, empties the list and drops later requests.
    void SetDisabled(bool disable);

    // The milliseconds until the entry's next alpha value; 0 once the target is reached.
    // Runs under both locks.
    std::uint32_t Step(const CCFadeEntry& entry);

private:
    void ThreadMain();
    // One pass over every entry; returns how long the worker may sleep.
    std::uint32_t RunPass();
    std::uint32_t StepEntry(const CCFadeEntry& entry, bool* finished);
    std::list<CCFadeEntry>::iterator Find(std::uint64_t serial);

    std::thread m_thread;
    std::list<CCFadeEntry> m_entries;
    std::recursive_mutex m_listMutex;
    std::recursive_mutex* m_managerMutex;
    CEvent m_wakeUp;
    std::atomic<std::uint8_t> m_quit{0};
    std::atomic<std::uint8_t> m_disabled{0};
    std::atomic<std::int32_t> m_runningThreads{0};
    std::uint64_t m_nextSerial = 1;
};
