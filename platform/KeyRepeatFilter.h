#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Tells auto-repeat from real key presses: the X server repeats a held key as further presses of
// the same key code without releases in between.
class KeyRepeatFilter {
public:
    // False when the key is already down, that is, for a repeat.
    bool Press(std::uint32_t keyCode);
    void Release(std::uint32_t keyCode);
    // Focus went elsewhere: the releases may never come.
    void Clear() { m_down.clear(); }

private:
    std::vector<std::uint32_t> m_down;
};

}  // namespace platform
