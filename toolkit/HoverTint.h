#pragma once

#include "toolkit/CCDrawContext.h"
#include "toolkit/CCGeometry.h"

// True when a hover tint is set: any of its red, green and blue bytes is not 0.
inline bool HasHoverTint(const CCColor& tint)
{
    return tint.r != 0 || tint.g != 0 || tint.b != 0;
}

// Gives the context a tint for a scope and puts the previous one back; without `apply` it leaves
// the tint alone.
class ScopedTint {
public:
    ScopedTint(CCDrawContext* context, const CCColor& tint, bool apply = true)
        : m_context(apply ? context : nullptr), m_previous(context != nullptr ? context->m_tint : CCColor{})
    {
        if (m_context != nullptr) {
            m_context->m_tint = tint;
        }
    }
    ~ScopedTint()
    {
        if (m_context != nullptr) {
            m_context->m_tint = m_previous;
        }
    }
    ScopedTint(const ScopedTint&) = delete;
    ScopedTint& operator=(const ScopedTint&) = delete;

private:
    CCDrawContext* m_context;
    CCColor m_previous;
};
