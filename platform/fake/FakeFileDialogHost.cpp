/*
 * Plays a file dialog from queued answers. Run logs the request, filters the listing for open
 * dialogs, then consumes answers until one closes the dialog, asking about replacement when a save
 * target exists.
 */
#include "platform/fake/FakeFileDialogHost.h"

#include <sys/stat.h>

#include "platform/ModalDepth.h"

namespace platform {

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a dangling symlink counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

FakeFileDialogHost::FakeFileDialogHost() : m_previous(SetFileDialogHost(this)) {}

FakeFileDialogHost::~FakeFileDialogHost()
{
    SetFileDialogHost(m_previous);
}

FileDialogReply FakeFileDialogHost::Run(const FileDialogRequest& request)
{
    Call call{request.kind, request.clientName, request.title, request.defaultName, request.formats,
              request.parent, ModalDepth(), {}, {}};
    if (request.kind == FileDialogKind::Open) {
        for (const Item& item : m_listing) {
            // Without a filter in the request nothing is logged as listed.
            if (request.showsItem && request.showsItem(item.name, item.isFolder)) {
                call.listed.push_back(item.name);
            }
        }
    }

    FileDialogReply reply;
    while (!m_script.empty()) {
        const Answer answer = m_script.front();
        m_script.pop_front();
        reply.action = answer.action;
        if (answer.action != FileDialogReply::Action::Chosen) {
            break;
        }
        reply.path = answer.path;
        reply.format = request.kind == FileDialogKind::Save ? answer.format : 0;
        if (request.kind == FileDialogKind::Open || !request.targetPath) {
            break;
        }
        // The question concerns the path the request derives from the choice and format, which may
        // differ from the path typed.
        const std::string target = request.targetPath(answer.path, reply.format);
        if (target.empty() || !Exists(target)) {
            break;
        }
        call.replaceQuestions.push_back(target);
        if (answer.replace) {
            reply.replacing = true;
            break;
        }
        // Resetting drops the declined path: if the script ends here, the caller gets a default
        // reply.
        reply = FileDialogReply{};  // declined: the dialog stays up for the next answer
    }
    m_calls.push_back(std::move(call));
    return reply;
}

}  // namespace platform
