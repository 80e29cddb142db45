#pragma once

#include <optional>
#include <string>

namespace platform {

// How a second launch reaches the running editor: a Unix socket beside the instance lock, on
// which the running editor takes one request only, to present its window. Requests from another
// user are refused on both sides. Main thread only.
class InstanceChannel {
public:
    // The longest startup notification id passed on; a longer one, or one with other than
    // printable ASCII without blanks, is dropped and the window is presented without it.
    static constexpr std::size_t kMaxStartupIdLength = 200;

    InstanceChannel() = default;
    // Stops listening and removes the socket it made.
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Listens at folder/name. Only the holder of the instance lock listens, so a socket left
    // behind by an editor that died is replaced. False when the socket cannot be made.
    bool Listen(const std::string& folder, const std::string& name);
    // The listening socket, to be watched for readiness; -1 while not listening.
    int Descriptor() const { return m_fd; }
    // Takes one waiting connection and reads its request: the startup notification id (perhaps
    // empty) of a request to present the window, or nothing for any other connection.
    std::optional<std::string> TakeRequest();

    // The second launch's side: asks the editor listening at folder/name to present its window,
    // passing the startup notification id of this launch (may be empty). False when no editor of
    // this user took the request.
    static bool AskToPresent(const std::string& folder, const std::string& name, const std::string& startupId);

private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace platform
