#pragma once

#include <optional>
#include <string>

#include "platform/UserFolders.h"

namespace platform {

// A support folder given by the test (nullopt: it cannot be had), counting the calls. Installs
// itself as the process's user folders for its lifetime.
class FakeUserFolders final : public UserFolders {
public:
    explicit FakeUserFolders(std::optional<std::string> supportFolder);
    ~FakeUserFolders() override;
    FakeUserFolders(const FakeUserFolders&) = delete;
    FakeUserFolders& operator=(const FakeUserFolders&) = delete;

    std::optional<std::string> AppSupportFolder() override;

    int Calls() const { return m_calls; }

private:
    UserFolders* m_previous;
    std::optional<std::string> m_supportFolder;
    int m_calls = 0;
};

}  // namespace platform
