/*
 * Runs the open and save dialogs: it builds a request, gives the host a callback to use while the
 * dialog is up, then checks the reply and returns a path. The buffer versions are wrappers around
 * the string version of RunFileDialog, which does the work. A save uses SaveTarget both in the
 * callback and for the final result, so the same choice gives the same path in both places. The
 * callbacks use a local context or the caller's extension array, so they must not be called after
 * RunFileDialog returns.
 */
#include <algorithm>
#include <cstring>

#include "platform/FileDialogHost.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/PlatformUtilities.h"

namespace {

const char* EntryOrEmpty(const char* const* list, int index)
{
    return list != nullptr && list[index] != nullptr ? list[index] : "";
}

// The path a save writes for a chosen path and format: the limits, then the suffix rule.
// "" when the choice is refused.
std::string SaveTarget(const std::string& chosen, std::size_t format, const char* const* extensions, int count)
{
    std::uint8_t formatIndex = 0;
    FileDialogContext context{{}, &formatIndex, 0, nullptr};
    platform::FileDialogReply reply;
    reply.action = platform::FileDialogReply::Action::Chosen;
    reply.path = chosen;
    reply.format = format;
    // Going through the event procedure gives the callback the same length limits as the final
    // reply.
    FileDialogEventProc(reply, false, context);
    if (context.m_path.empty()) {
        return {};
    }
    if (count == 0) {
        return context.m_path;  // no formats: nothing to append
    }
    // The full format number is tested because formatIndex holds only its low byte: 256 would turn
    // into 0 and pick the first extension. RunFileDialog passes a count of at most 16, so past
    // this test both numbers are equal.
    if (format >= static_cast<std::size_t>(count)) {
        return {};
    }
    const char* extension = EntryOrEmpty(extensions, formatIndex);
    // The + 1 counts the dot, so the longest extension accepted has 254 bytes.
    if (std::strlen(extension) + 1 > kMaxFileDialogSuffixLength) {
        return {};
    }
    return AppendFileSuffix(context.m_path, extension);
}

}  // namespace

bool FileDialogFilterProc(const char* name, bool isFolder, const FileDialogContext& context)
{
    if (isFolder) {
        return true;
    }
    if (name == nullptr || context.m_extensions == nullptr || context.m_extensionCount <= 0) {
        return false;
    }
    // Only the text after the last dot counts: "a.tar.gz" is compared as "gz".
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) {
        return false;
    }
    const char* extension = dot + 1;
    const int count = std::min(context.m_extensionCount, kMaxFileFormats);
    for (int i = 0; i < count; ++i) {
        const char* wanted = context.m_extensions[i];
        // The comparison length is that of the wanted extension, which makes this a prefix match.
        // An empty extension has length 0 and so matches any name with a dot.
        if (wanted != nullptr && std::strncmp(extension, wanted, std::strlen(wanted)) == 0) {
            return true;
        }
    }
    return false;
}

void FileDialogEventProc(const platform::FileDialogReply& reply, bool open, FileDialogContext& context)
{
    // Cleared first, so each early return below reads as nothing chosen.
    context.m_path.clear();
    if (reply.action != platform::FileDialogReply::Action::Chosen) {
        return;
    }
    if (!open && context.m_formatIndex != nullptr) {
        *context.m_formatIndex = static_cast<std::uint8_t>(reply.format & 0xFF);
    }
    if (open) {
        // An open holds the whole path, name included, to the folder limit; a save measures folder
        // and name separately.
        if (!reply.path.empty() && reply.path.size() <= kMaxFileDialogFolderLength) {
            context.m_path = reply.path;
        }
        return;
    }
    // "/tmp/a" splits into "/tmp" and "a". For "/a" the folder is empty, and joining with "/"
    // below restores "/a".
    const std::size_t slash = reply.path.rfind('/');
    if (slash == std::string::npos) {
        return;  // not an absolute path
    }
    const std::string folder = reply.path.substr(0, slash);
    const std::string name = reply.path.substr(slash + 1);
    if (name.empty() || name.size() > kMaxFileDialogNameLength || folder.size() > kMaxFileDialogFolderLength) {
        return;
    }
    context.m_path = folder + "/" + name;
}

std::string AppendFileSuffix(const std::string& path, const char* extension)
{
    const std::string suffix = std::string(".") + (extension ? extension : "");
    // The size test comes first so that the subtraction cannot wrap below zero. With "txt",
    // "a.txt" is kept, "a.TXT" becomes "a.TXT.txt", and a path that is just ".txt" becomes
    // ".txt.txt".
    if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return path;
    }
    return path + suffix;
}

bool RunFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                   const char* const* formatNames, int count, std::string& path, bool open, bool* replacing)
{
    if (replacing != nullptr) {
        *replacing = false;
    }
    platform::FileDialogHost* host = platform::GetFileDialogHost();
    if (host == nullptr) {
        return false;
    }
    // A negative count becomes 0 and a large one 16; n then bounds the indexing of both caller
    // arrays.
    const int n = std::clamp(count, 0, kMaxFileFormats);

    platform::FileDialogRequest request;
    request.kind = open ? platform::FileDialogKind::Open : platform::FileDialogKind::Save;
    request.parent = parentWindow;
    request.clientName = AsciiTextOrEmpty(GetAppString(kAppStringAppName));
    request.title = AsciiTextOrEmpty(prompt);
    if (!open) {
        request.defaultName = AsciiTextOrEmpty(path.c_str());
    }
    // A null or non-ASCII name still adds an empty entry, which keeps positions in formats in step
    // with those in extensions.
    for (int i = 0; i < n; ++i) {
        request.formats.push_back(AsciiTextOrEmpty(EntryOrEmpty(formatNames, i)));
    }
    std::uint8_t formatIndex = 0;
    FileDialogContext context{{}, &formatIndex, open ? n : 0, open ? extensions : nullptr};
    if (open) {
        // Captured by reference: context is a local that outlives the Show call below.
        request.showsItem = [&context](const std::string& name, bool isFolder) {
            return FileDialogFilterProc(name.c_str(), isFolder, context);
        };
    } else {
        request.targetPath = [extensions, n](const std::string& chosen, std::size_t format) {
            return SaveTarget(chosen, format, extensions, n);
        };
    }

    const platform::FileDialogReply reply = host->Show(request);
    // A cancel or a refused path leaves m_path empty, which ends the call as a failure.
    FileDialogEventProc(reply, open, context);
    if (context.m_path.empty()) {
        return false;
    }
    // The save starts again from the raw reply because SaveTarget applies the limits itself and
    // needs the format number before it is cut to a byte.
    const std::string chosen = open ? context.m_path : SaveTarget(reply.path, reply.format, extensions, n);
    if (chosen.empty()) {
        return false;
    }
    // The caller's string is assigned only here, so a failed call leaves it as it was on entry.
    path = chosen;
    if (replacing != nullptr) {
        *replacing = !open && reply.replacing;
    }
    return true;
}

bool OpenFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, std::string& path)
{
    return RunFileDialog(parentWindow, prompt, extensions, formatNames, count, path, true);
}

bool SaveFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, std::string& path, bool* replacing)
{
    return RunFileDialog(parentWindow, prompt, extensions, formatNames, count, path, false, replacing);
}

bool RunFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                   const char* const* formatNames, int count, char* folder, std::size_t folderCapacity, char* path,
                   std::size_t pathCapacity, bool rememberFolder, bool open)
{
    if (path == nullptr || pathCapacity == 0) {
        return false;
    }
    // strnlen stops at the capacity, so a buffer without a terminator is not read past its end.
    std::string chosen(path, strnlen(path, pathCapacity));
    // No replacing pointer is passed, so callers of the buffer versions are not told whether a
    // file is to be replaced.
    if (!RunFileDialog(parentWindow, prompt, extensions, formatNames, count, chosen, open)) {
        return false;
    }
    // Both results must fit before either buffer is written.
    if (chosen.size() + 1 > pathCapacity) {
        return false;
    }
    const bool writeFolder = folder != nullptr && rememberFolder;
    // "/home/x/a.txt" gives "/home/x", without the final slash.
    const std::string chosenFolder = chosen.substr(0, chosen.rfind('/'));
    // The folder's size matters only when it will be written, so a small folder buffer does not
    // fail a call that leaves rememberFolder unset.
    if (writeFolder && chosenFolder.size() + 1 > folderCapacity) {
        return false;
    }
    std::memcpy(path, chosen.c_str(), chosen.size() + 1);
    if (writeFolder) {
        std::memcpy(folder, chosenFolder.c_str(), chosenFolder.size() + 1);
    }
    return true;
}

bool OpenFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, char* folder, std::size_t folderCapacity, char* path,
                    std::size_t pathCapacity, bool rememberFolder)
{
    return RunFileDialog(parentWindow, prompt, extensions, formatNames, count, folder, folderCapacity, path,
                         pathCapacity, rememberFolder, true);
}

bool SaveFileDialog(void* parentWindow, const char* prompt, const char* const* extensions,
                    const char* const* formatNames, int count, char* folder, std::size_t folderCapacity, char* path,
                    std::size_t pathCapacity, bool rememberFolder)
{
    return RunFileDialog(parentWindow, prompt, extensions, formatNames, count, folder, folderCapacity, path,
                         pathCapacity, rememberFolder, false);
}
