#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class NewFileResult {
    kWritten,  // the file holds the bytes, synced to the disk
    kExists,   // something of that name is there already (a link too); it was left alone
    kFailed,   // it could not be made, or a write, the sync or the close failed; nothing is left
};

// Makes a file that must not exist yet, readable and writable by the user only, without
// following a link at its name, and writes the bytes: every write checked, then synced and
// closed. A failure after the file was made removes it again.
NewFileResult WriteNewFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace platform
