#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileReplacer.h"

namespace platform {

// Records every file replacement and either fails it, touching nothing, or lets the system's
// replacer carry it out. Installs itself as the process's replacer for its lifetime.
class FakeFileReplacer final : public FileReplacer {
public:
    struct Call {
        std::string path;
        std::vector<std::uint8_t> bytes;
        bool failed;
    };

    FakeFileReplacer();
    ~FakeFileReplacer() override;
    FakeFileReplacer(const FakeFileReplacer&) = delete;
    FakeFileReplacer& operator=(const FakeFileReplacer&) = delete;

    // While set, every replacement fails as a full disk would: the old file stays as it was.
    void SetFailing(bool failing) { m_failing = failing; }
    const std::vector<Call>& Calls() const { return m_calls; }

    bool Replace(const std::string& path, std::span<const std::uint8_t> bytes) override;

private:
    FileReplacer* m_previous;
    bool m_failing = false;
    std::vector<Call> m_calls;
};

}  // namespace platform
