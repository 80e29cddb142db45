#include "platform/fake/FakeProcessLauncher.h"

namespace platform {

FakeProcessLauncher::FakeProcessLauncher() : m_previous(SetProcessLauncher(this)) {}

FakeProcessLauncher::~FakeProcessLauncher()
{
    SetProcessLauncher(m_previous);
}

bool FakeProcessLauncher::IsRunnable(const std::string& path)
{
    m_checked.push_back(path);
    return m_everythingRunnable || m_runnable.count(path) != 0;
}

bool FakeProcessLauncher::RunAndWait(const std::string& path, const std::vector<std::string>& arguments)
{
    m_calls.push_back({path, arguments});
    // A program that is not runnable does not start, as with the system's launcher.
    if (!m_starts || !(m_everythingRunnable || m_runnable.count(path) != 0)) {
        return false;
    }
    if (m_whileRunning) {
        m_whileRunning(m_calls.back());
    }
    return true;
}

}  // namespace platform
