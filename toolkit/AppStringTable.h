#pragma once

#include <cstdint>
#include <string_view>

// The application string table: a few fixed texts that the application sets once at start-up
// and the toolkit reads later. Each key keeps the first text it is given.

inline constexpr std::uint32_t kAppStringAppName = 0;    // client name of the file dialogs
inline constexpr std::uint32_t kAppStringIconFile = 3;   // resource file name of the alerts' icon
inline constexpr std::uint32_t kAppStringBundleId = 4;   // bundle holding the icon and the image packs
inline constexpr std::uint32_t kAppStringImageFile = 8;  // file name of the first image pack

// The table lives while references are held. One reference is taken before main and given back
// at exit, so the table outlives the toolkit's own set-up and shut-down.
void AcquireAppStringTable();
void ReleaseAppStringTable();
std::int32_t GetAppStringTableReferenceCount();

// Stores the text when the key holds none yet; otherwise nothing changes. Nothing is stored while
// the table does not exist.
void SetAppString(std::uint32_t key, std::string_view text);

// The text under the key, or "" for a key never set. The pointer stays valid while the table
// exists, since a key's text never changes.
const char* GetAppString(std::uint32_t key);
