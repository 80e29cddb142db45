/*
 * Stands in for the cursor host in tests and logs what it is asked to do. Shapes go to one list
 * and hides, shows and warps to another, so the order between a shape change and a pointer call is
 * not kept. Nested instances must be destroyed in reverse order, as each restores the host it
 * replaced.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CursorHost.h"

namespace platform {

// Records every shape and every hide, show and warp asked for; installs itself as the process
// cursor host for its lifetime.
class RecordingCursorHost final : public CursorHost {
public:
    enum class Call { kHide, kShow, kWarp };
    struct PointerCall {
        Call call;
        std::int32_t x = 0;  // the warp target
        std::int32_t y = 0;
        friend bool operator==(const PointerCall&, const PointerCall&) = default;
    };

    RecordingCursorHost() : m_previous(SetCursorHost(this)) {}
    ~RecordingCursorHost() override { SetCursorHost(m_previous); }
    RecordingCursorHost(const RecordingCursorHost&) = delete;
    RecordingCursorHost& operator=(const RecordingCursorHost&) = delete;

    void SetShape(CursorShape shape) override { m_shapes.push_back(shape); }
    void Hide() override
    {
        m_calls.push_back({Call::kHide});
        m_hidden = true;
    }
    void Show() override
    {
        m_calls.push_back({Call::kShow});
        m_hidden = false;
    }
    void Warp(std::int32_t x, std::int32_t y) override { m_calls.push_back({Call::kWarp, x, y}); }

    const std::vector<CursorShape>& Shapes() const { return m_shapes; }
    const std::vector<PointerCall>& PointerCalls() const { return m_calls; }
    // Follows the last Hide or Show without nesting: two hides and one show give false.
    bool Hidden() const { return m_hidden; }
    // Empties both logs but keeps m_hidden, so a hide made before still counts afterwards.
    void Clear()
    {
        m_shapes.clear();
        m_calls.clear();
    }

private:
    CursorHost* m_previous;
    std::vector<CursorShape> m_shapes;
    std::vector<PointerCall> m_calls;
    bool m_hidden = false;
};

}  // namespace platform
