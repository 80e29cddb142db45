#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/AlertHost.h"

namespace platform {

// Headless alerts: records every alert and answers from a script. Installs itself as the
// process's alert host for its lifetime.
class FakeAlertHost final : public AlertHost {
public:
    struct Call {
        AlertLevel level;
        std::string title;
        std::string message;
        std::string defaultButton;
        std::string alternateButton;
        std::string iconPath;
        void* parent;
        int modalDepth;  // while the alert was up
    };

    FakeAlertHost();
    ~FakeAlertHost() override;
    FakeAlertHost(const FakeAlertHost&) = delete;
    FakeAlertHost& operator=(const FakeAlertHost&) = delete;

    // Queues the answers of the next alerts, in order; once they are used up every alert is
    // answered with the fallback.
    void Answer(AlertAnswer answer) { m_script.push_back(answer); }
    void SetFallback(AlertAnswer answer) { m_fallback = answer; }
    // Runs while an alert is up, as the user would be looking at it (to move time, for example).
    void WhileOpen(std::function<void(const Call&)> action) { m_whileOpen = std::move(action); }

    const std::vector<Call>& Calls() const { return m_calls; }

protected:
    AlertAnswer Run(const AlertRequest& request) override;

private:
    AlertHost* m_previous;
    std::deque<AlertAnswer> m_script;
    AlertAnswer m_fallback = AlertAnswer::Default;
    std::function<void(const Call&)> m_whileOpen;
    std::vector<Call> m_calls;
};

}  // namespace platform
