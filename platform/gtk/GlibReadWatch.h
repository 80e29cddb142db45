#pragma once

#include <functional>

namespace platform {

// Calls a function on the main loop each time a descriptor has something to read, for the
// object's lifetime. The descriptor stays its owner's. Main thread only.
class GlibReadWatch {
public:
    GlibReadWatch(int fd, std::function<void()> onReadable);
    ~GlibReadWatch();
    GlibReadWatch(const GlibReadWatch&) = delete;
    GlibReadWatch& operator=(const GlibReadWatch&) = delete;

private:
    friend struct GlibReadWatchCallbacks;

    std::function<void()> m_onReadable;
    unsigned m_source = 0;
};

}  // namespace platform
