/*
 * Counts open modal scopes and runs two observer lists around them. Entering a scope calls the
 * begin observers and then raises the count; leaving lowers it and calls the end observers only
 * when the outermost scope closes. The count is atomic, but the lists and the id counter have no
 * lock, so they must be used from the main thread alone.
 */
#include "platform/ModalDepth.h"

#include <atomic>
#include <utility>
#include <vector>

namespace platform {

namespace {

std::atomic<int> g_depth{0};

struct Observer {
    std::size_t id;
    std::function<void()> call;
};

std::vector<Observer>& Observers()
{
    static std::vector<Observer> observers;
    return observers;
}

std::vector<Observer>& BeginObservers()
{
    static std::vector<Observer> observers;
    return observers;
}

// Calls every observer of the list as the list stood, skipping any removed meanwhile.
void CallEach(std::vector<Observer>& (*list)(), bool stopWhenModal)
{
    // An observer may change the list while it runs, which would invalidate iterators, so the walk
    // goes over copied ids. One added during the pass is first called in the next.
    std::vector<std::size_t> ids;
    for (const Observer& observer : list()) {
        ids.push_back(observer.id);
    }
    for (std::size_t id : ids) {
        if (stopWhenModal && ModalDepth() > 0) {
            break;
        }
        // Calling a copy keeps the function alive even if the observer removes itself or an
        // addition moves the list's storage.
        std::function<void()> call;
        for (const Observer& observer : list()) {
            if (observer.id == id) {
                call = observer.call;
                break;
            }
        }
        if (call) {
            call();
        }
    }
}

// Both lists draw from this counter, so an id passed to the other list's remove function matches
// nothing.
std::size_t g_nextObserverId = 1;

}  // namespace

int ModalDepth()
{
    return g_depth.load(std::memory_order_acquire);
}

ModalScope::ModalScope()
{
    // Runs for nested scopes too, and before the count rises, so observers of an outermost call
    // still see depth 0.
    CallEach(&BeginObservers, false);
    g_depth.fetch_add(1, std::memory_order_acq_rel);
}

ModalScope::~ModalScope()
{
    // fetch_sub returns the value before the subtraction: going from 2 to 1 returns here, while
    // going from 1 to 0 continues to the observers.
    if (g_depth.fetch_sub(1, std::memory_order_acq_rel) != 1) {
        return;
    }
    // An observer may add or remove observers, or open another modal call: stop once a new modal
    // loop has raised the depth again.
    CallEach(&Observers, true);
}

std::size_t AddModalEndObserver(std::function<void()> observer)
{
    const std::size_t id = g_nextObserverId++;
    Observers().push_back({id, std::move(observer)});
    return id;
}

std::size_t AddModalBeginObserver(std::function<void()> observer)
{
    const std::size_t id = g_nextObserverId++;
    BeginObservers().push_back({id, std::move(observer)});
    return id;
}

void RemoveModalBeginObserver(std::size_t id)
{
    std::erase_if(BeginObservers(), [id](const Observer& o) { return o.id == id; });
}

void RemoveModalEndObserver(std::size_t id)
{
    std::vector<Observer>& observers = Observers();
    std::erase_if(observers, [id](const Observer& o) { return o.id == id; });
}

}  // namespace platform
