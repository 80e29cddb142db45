/*
 * Keeps the held key codes in a list without duplicates; Press adds a code only when it is absent,
 * and releasing an unknown code changes nothing.
 */
#include "platform/KeyRepeatFilter.h"

#include <algorithm>

namespace platform {

bool KeyRepeatFilter::Press(std::uint32_t keyCode)
{
    if (std::find(m_down.begin(), m_down.end(), keyCode) != m_down.end()) {
        return false;
    }
    m_down.push_back(keyCode);
    return true;
}

void KeyRepeatFilter::Release(std::uint32_t keyCode)
{
    m_down.erase(std::remove(m_down.begin(), m_down.end(), keyCode), m_down.end());
}

}  // namespace platform
