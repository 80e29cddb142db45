/*
 * Logs each replacement with a copy of its bytes, then fails or forwards it to the POSIX replacer.
 */
#include "platform/fake/FakeFileReplacer.h"

#include "platform/posix/PosixFileReplacer.h"

namespace platform {

FakeFileReplacer::FakeFileReplacer() : m_previous(SetFileReplacer(this)) {}

FakeFileReplacer::~FakeFileReplacer()
{
    SetFileReplacer(m_previous);
}

bool FakeFileReplacer::Replace(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // The failed flag records only the forced failure, not the real replacer's result.
    m_calls.push_back({path, {bytes.begin(), bytes.end()}, m_failing});
    if (m_failing) {
        return false;
    }
    return PosixFileReplacer::Instance().Replace(path, bytes);
}

}  // namespace platform
