#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    void* parent = nullptr;      // native window handle; null: the default dialog parent
    std::string clientName;      // the application asking
    std::string title;           // the caller's prompt
    std::string defaultName;     // save: the name the dialog starts with
    std::vector<std::string> formats;  // save: the format choice, first one selected; empty: none
    // Open: whether an item is listed (name is the bare file name, in the file system's bytes).
    std::function<bool(const std::string& name, bool isFolder)> showsItem;
    // Save: the path the caller will write for a chosen path and format, or "" when it would
    // refuse it. The question whether to replace an existing file is asked about this path.
    std::function<std::string(const std::string& chosenPath, std::size_t format)> targetPath;
};

struct FileDialogReply {
    enum class Action {
        Cancelled,  // the user cancelled, pressed Escape or closed the dialog
        Chosen,     // a path was chosen
        Failed,     // the dialog could not be shown
    };
    Action action = Action::Cancelled;
    std::string path;          // Chosen: the absolute path picked or typed, before any suffix
    std::size_t format = 0;    // save: the index of the chosen format
    bool replacing = false;    // save: the target exists and the user agreed to replace it
};

// Runs open and save dialogs. A dialog never deletes or changes a file: confirming the
// replacement of an existing one only says so in the reply, and the caller's writer replaces it.
class FileDialogHost {
public:
    virtual ~FileDialogHost() = default;

    // Runs the dialog with the modal depth raised for as long as it is up.
    FileDialogReply Show(const FileDialogRequest& request);

protected:
    virtual FileDialogReply Run(const FileDialogRequest& request) = 0;
};

// The host the program uses; null until start-up installs one (dialogs then fail).
FileDialogHost* GetFileDialogHost();
// Returns the previous host.
FileDialogHost* SetFileDialogHost(FileDialogHost* host);

}  // namespace platform
