#pragma once

#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace platform {

// Records every address it is asked to open. Installs itself as the process's opener for its
// lifetime.
class FakeUrlOpener final : public UrlOpener {
public:
    struct Call {
        std::string url;
        int modalDepth;
    };

    FakeUrlOpener();
    ~FakeUrlOpener() override;
    FakeUrlOpener(const FakeUrlOpener&) = delete;
    FakeUrlOpener& operator=(const FakeUrlOpener&) = delete;

    void SetResult(bool opens) { m_result = opens; }
    bool Open(const std::string& url) override;

    const std::vector<Call>& Calls() const { return m_calls; }

private:
    UrlOpener* m_previous;
    bool m_result = true;
    std::vector<Call> m_calls;
};

}  // namespace platform
