/*
 * Counts the live ScopedBlockingOperation objects in one atomic, so nested scopes read as blocking
 * until the last one ends.
 */
#include "platform/BlockingOperation.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> g_blockingDepth{0};
}

bool InBlockingOperation() { return g_blockingDepth.load() > 0; }

ScopedBlockingOperation::ScopedBlockingOperation() { ++g_blockingDepth; }

ScopedBlockingOperation::~ScopedBlockingOperation() { --g_blockingDepth; }

}  // namespace platform
