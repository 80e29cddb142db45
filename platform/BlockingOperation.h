#pragma once

namespace platform {

// True while the main thread runs a long operation that blocks the event loop (a backup or a
// restore waiting for the pedal). Window flushes made on the main thread then paint at once,
// since a queued redraw would only show when the operation is over.
bool InBlockingOperation();

// Marks a blocking operation for the lifetime of the object; nests.
class ScopedBlockingOperation {
public:
    ScopedBlockingOperation();
    ~ScopedBlockingOperation();
    ScopedBlockingOperation(const ScopedBlockingOperation&) = delete;
    ScopedBlockingOperation& operator=(const ScopedBlockingOperation&) = delete;
};

}  // namespace platform
