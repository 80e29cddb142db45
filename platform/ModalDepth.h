#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// How many modal platform calls (alerts, file dialogs, pop-up menus) are running their nested
// event loops right now. While it is above zero, timer firings are dropped, input to the main
// window is ignored and posted window messages wait: the program must look as blocked as it would
// inside a blocking system alert. Raised and lowered on the main thread only; readable anywhere.
int ModalDepth();

inline bool InModalLoop() { return ModalDepth() > 0; }

// Raises the depth for its lifetime. Every alert, dialog and pop-up menu holds one while its
// nested loop runs.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Called on the main thread each time a modal call is about to begin, before its window or menu
// opens, so that what holds the pointer (a hidden cursor, a mouse capture) lets go of it first.
// Returns an id for removal.
std::size_t AddModalBeginObserver(std::function<void()> observer);
void RemoveModalBeginObserver(std::size_t id);

// Called on the main thread each time the depth falls back to zero, so that whatever waited
// (posted window messages, a quit request) can go on without polling. Returns an id for removal.
std::size_t AddModalEndObserver(std::function<void()> observer);
void RemoveModalEndObserver(std::size_t id);

}  // namespace platform
