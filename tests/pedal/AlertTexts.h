#pragma once

// The alert texts the model shows, as the user reads them, for the tests of more than one file.
namespace alert_texts {

inline constexpr const char* kNotValid =
    "Error!: The file is not valid or it may be corrupt. It could not be processed.";
inline constexpr const char* kNewer =
    "Error!: This file requires a newer version of this application. It could not be processed completely.";
inline constexpr const char* kBackupQuestion =
    "Question?: You are loading a complete backup of the Kalmor. This will replace all your presets with those from "
    "the backup.\n\nAre you sure you want to do this?";
inline constexpr const char* kRestoreQuestion =
    "Question?: During backup restore, do not touch the controls on the Kalmor, and wait until the operation is "
    "complete.\n\nDo you want to continue?";
inline constexpr const char* kDiscardToSelectQuestion =
    "Question?: The current preset has been edited.\n\nDo you want to discard changes and select a new preset?";

}  // namespace alert_texts
