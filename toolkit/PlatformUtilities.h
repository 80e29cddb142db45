#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/FileDialogHost.h"

// What every part of the program needs from the user's desktop: modal alerts, open and save
// dialogs, opening a web address and the user's support folder. Main thread only; each call
// returns once the user has answered. Texts handed in are ASCII (a text that is not is shown
// empty); a newline breaks lines.

// The alerts' icon among the resources; the application names it in the string table
// (kAppStringIconFile).
inline constexpr const char* kAlertIconFile = "kalmor.png";

// At most this many extensions and format names take part in a dialog; more are ignored.
inline constexpr int kMaxFileFormats = 16;
// A chosen folder path and a typed file name are each at most this many bytes.
inline constexpr std::size_t kMaxFileDialogFolderLength = 254;
inline constexpr std::size_t kMaxFileDialogNameLength = 254;
// The suffix a save appends, dot included, is at most this long.
inline constexpr std::size_t kMaxFileDialogSuffixLength = 255;
// The support folder's path is at most this long, before the optional slash.
inline constexpr std::size_t kMaxAppSupportFolderLength = 255;

// The text as it may be handed to the platform: itself when it is ASCII, else "" (null too).
std::string AsciiTextOrEmpty(const char* text);

// The owner is the caller's opaque handle (its timer set); alerts do not read it. They open over
// the main window registered with platform::SetDefaultDialogParent.
bool ShowWarningAlert(void* owner, const char* message);  // "OK" / "Cancel": true for "OK"
bool AskQuestionAlert(void* owner, const char* message);  // "Yes" / "No": true for "Yes"
void ShowErrorAlert(void* owner, const char* message);    // "OK"
void ShowInfoAlert(void* owner, const char* message);     // "OK"

// What a dialog's answer is read into while it runs.
struct FileDialogContext {
    std::string m_path;              // the chosen path; empty: nothing chosen
    std::uint8_t* m_formatIndex;     // the chosen entry of the format choice, from 0
    int m_extensionCount;            // open: the extensions the filter compares; save: 0
    const char* const* m_extensions; // open: without their dot; save: null
};

// The open dialog's filter: folders are listed; a file is listed when the text after the last
// "." of its name begins with one of the extensions (each compared over its own length, case
// included), so "kalmor" lists a.kalmor and b.kalmor_all but not d.txt or a bare "kalmor".
bool FileDialogFilterProc(const char* name, bool isFolder, const FileDialogContext& context);

// Reads a dialog's answer into the context: a cancel clears the path; a chosen file or typed
// name becomes the path, unless it is longer than the limits above (then nothing is chosen).
void FileDialogEventProc(const platform::FileDialogReply& reply, bool open, FileDialogContext& context);

// The save dialog's suffix rule: "." + extension is appended unless the path is longer than it
// and already ends with it, case included.
std::string AppendFileSuffix(const std::string& path, const char* extension);

// Runs an open (open = true) or save dialog over parentWindow (null: the main window).
// extensions and formatNames hold count entries each (at most kMaxFileFormats are used); the
// open dialog lists files by the filter above, the save dialog offers formatNames as a choice
// and appends the chosen extension. path holds the save dialog's default name on entry and
// receives the chosen path on success; when folder is given and rememberFolder is set, folder
// receives the chosen path's folder. Cancel, failure or a path (or folder) that does not fit its
// buffer: false, and neither buffer changes. The dialog never deletes or changes a file.
bool RunFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                   const char* const* formatNames, int count, char* folder, std::size_t folderCapacity, char* path,
                   std::size_t pathCapacity, bool rememberFolder, bool open);
bool OpenFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, char* folder, std::size_t folderCapacity, char* path,
                    std::size_t pathCapacity, bool rememberFolder);
bool SaveFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, char* folder, std::size_t folderCapacity, char* path,
                    std::size_t pathCapacity, bool rememberFolder);

// The same with the path as a string. A save reports in replacing whether the user agreed to
// replace an existing file, which the caller's writer then replaces.
bool RunFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                   const char* const* formatNames, int count, std::string& path, bool open,
                   bool* replacing = nullptr);
bool OpenFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, std::string& path);
bool SaveFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, std::string& path, bool* replacing = nullptr);

// Opens the address with the user's default handler for its scheme; nothing is reported.
void OpenURL(const char* url);

// Writes the user's support folder into buffer, making it when it is missing, with a "/" added
// when trailingSlash is set. reserved must be null. False, with buffer empty, when reserved is
// not null, the folder cannot be had or made, or the path does not fit (at most
// kMaxAppSupportFolderLength characters before the slash, and capacity bytes in all).
bool GetAppSupportFolder(const void* reserved, char* buffer, std::size_t capacity, bool trailingSlash);
