/*
 * Answers each folder request with the value fixed at construction; nested instances must end in
 * reverse order to restore the right predecessor.
 */
#include "platform/fake/FakeUserFolders.h"

#include <utility>

namespace platform {

FakeUserFolders::FakeUserFolders(std::optional<std::string> supportFolder)
    : m_previous(SetUserFolders(this)), m_supportFolder(std::move(supportFolder))
{
}

FakeUserFolders::~FakeUserFolders()
{
    SetUserFolders(m_previous);
}

std::optional<std::string> FakeUserFolders::AppSupportFolder()
{
    ++m_calls;
    return m_supportFolder;
}

}  // namespace platform
