#pragma once

#include <vector>

#include "platform/CursorHost.h"

namespace platform {

// Records every shape asked for; installs itself as the process cursor host for its lifetime.
class RecordingCursorHost final : public CursorHost {
public:
    RecordingCursorHost() : m_previous(SetCursorHost(this)) {}
    ~RecordingCursorHost() override { SetCursorHost(m_previous); }
    RecordingCursorHost(const RecordingCursorHost&) = delete;
    RecordingCursorHost& operator=(const RecordingCursorHost&) = delete;

    void SetShape(CursorShape shape) override { m_shapes.push_back(shape); }

    const std::vector<CursorShape>& Shapes() const { return m_shapes; }
    void Clear() { m_shapes.clear(); }

private:
    CursorHost* m_previous;
    std::vector<CursorShape> m_shapes;
};

}  // namespace platform
