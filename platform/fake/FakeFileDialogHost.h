#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/FileDialogHost.h"

namespace platform {

// Headless file dialogs: records every dialog and answers from a script. Installs itself as the
// process's dialog host for its lifetime.
class FakeFileDialogHost final : public FileDialogHost {
public:
    // One thing the user does in a dialog.
    struct Answer {
        FileDialogReply::Action action = FileDialogReply::Action::Cancelled;
        std::string path;         // Chosen: the path picked or typed
        std::size_t format = 0;   // save: the format picked
        bool replace = true;      // save: the answer when asked whether to replace the target
    };
    // An entry of the folder the dialog shows.
    struct Item {
        std::string name;
        bool isFolder = false;
    };
    struct Call {
        FileDialogKind kind;
        std::string clientName;
        std::string title;
        std::string defaultName;
        std::vector<std::string> formats;
        void* parent;
        int modalDepth;                            // while the dialog was up
        std::vector<std::string> listed;           // the items of the listing that were shown
        std::vector<std::string> replaceQuestions; // targets the user was asked to replace
    };

    FakeFileDialogHost();
    ~FakeFileDialogHost() override;
    FakeFileDialogHost(const FakeFileDialogHost&) = delete;
    FakeFileDialogHost& operator=(const FakeFileDialogHost&) = delete;

    // Queues what the user does, in order. A save whose target exists asks whether to replace
    // it; answered no, the dialog stays up and takes the next answer. An empty script cancels.
    void Script(Answer answer) { m_script.push_back(std::move(answer)); }
    void Cancel() { Script({}); }
    void Choose(std::string path, std::size_t format = 0, bool replace = true)
    {
        Script({FileDialogReply::Action::Chosen, std::move(path), format, replace});
    }
    // The folder contents every open dialog is shown; the log says which items passed its filter.
    void SetListing(std::vector<Item> items) { m_listing = std::move(items); }

    const std::vector<Call>& Calls() const { return m_calls; }

protected:
    FileDialogReply Run(const FileDialogRequest& request) override;

private:
    FileDialogHost* m_previous;
    std::deque<Answer> m_script;
    std::vector<Item> m_listing;
    std::vector<Call> m_calls;
};

}  // namespace platform
