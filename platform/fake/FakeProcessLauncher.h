#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ProcessLauncher.h"

namespace platform {

// Records every launch and answers from the test: which paths are runnable (every one unless
// told otherwise) and whether a launch starts. Installs itself as the process's launcher for its
// lifetime.
class FakeProcessLauncher final : public ProcessLauncher {
public:
    struct Call {
        std::string path;
        std::vector<std::string> arguments;
    };

    FakeProcessLauncher();
    ~FakeProcessLauncher() override;
    FakeProcessLauncher(const FakeProcessLauncher&) = delete;
    FakeProcessLauncher& operator=(const FakeProcessLauncher&) = delete;

    // From now on only these paths are runnable.
    void SetRunnable(std::set<std::string> paths)
    {
        m_runnable = std::move(paths);
        m_everythingRunnable = false;
    }
    void SetStarts(bool starts) { m_starts = starts; }
    // Runs while the launched program would be running.
    void WhileRunning(std::function<void(const Call&)> action) { m_whileRunning = std::move(action); }

    const std::vector<Call>& Calls() const { return m_calls; }
    const std::vector<std::string>& Checked() const { return m_checked; }

    bool IsRunnable(const std::string& path) override;
    bool RunAndWait(const std::string& path, const std::vector<std::string>& arguments) override;

private:
    ProcessLauncher* m_previous;
    bool m_everythingRunnable = true;
    std::set<std::string> m_runnable;
    bool m_starts = true;
    std::function<void(const Call&)> m_whileRunning;
    std::vector<Call> m_calls;
    std::vector<std::string> m_checked;
};

}  // namespace platform
