/*
 * Passes a one-line request between two processes of the same user over a Unix stream socket. The
 * running side calls Listen, and TakeRequest then handles one connection per call; the asking side
 * needs only the static AskToPresent. The line is "present", optionally followed by a blank and a
 * startup id, and ends in a newline. Both sides check the peer's user id before they read or send,
 * and no reply is sent.
 */
#include "platform/posix/InstanceChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr const char* kPresentRequest = "present";
constexpr std::size_t kMaxRequestLength = 256;
// A second launch writes its request as it connects; the main thread waits no longer than this.
constexpr int kRequestWaitMs = 100;

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero needs a byte too: sun_path holds 108 on Linux, so a path of 107 bytes
    // fits and one of 108 is refused.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The kernel supplies these credentials, not the peer. A failed lookup counts as another user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == ::geteuid();
}

bool IsSocket(const std::string& path)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a socket is not taken for one and stays
    // in place.
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool IsUsableStartupId(const std::string& id)
{
    // Blanks and newlines are excluded because they delimit the request line. An empty id passes.
    return id.size() <= InstanceChannel::kMaxStartupIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// One line of at most kMaxRequestLength bytes, without its newline; nothing when the peer sends
// none in time or sends more.
std::optional<std::string> ReadLine(int fd)
{
    std::string line;
    char buffer[64];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kRequestWaitMs) != 1) {
            return std::nullopt;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that the peer closed before sending a newline; a partial line is not used.
        if (n <= 0) {
            return std::nullopt;
        }
        line.append(buffer, static_cast<std::size_t>(n));
        // The extra byte is the newline. The longest request AskToPresent sends is 7 + 1 + 200
        // characters and the newline, 209 bytes, well within the limit.
        if (line.size() > kMaxRequestLength + 1) {
            return std::nullopt;
        }
        const std::size_t end = line.find('\n');
        if (end != std::string::npos) {
            // The newline must be the last byte received: "present\n" gives "present", while
            // "present\nx" gives nothing.
            return end + 1 == line.size() ? std::optional<std::string>(line.substr(0, end)) : std::nullopt;
        }
    }
}

}  // namespace

InstanceChannel::~InstanceChannel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        if (IsSocket(m_path)) {
            ::unlink(m_path.c_str());
        }
    }
}

bool InstanceChannel::Listen(const std::string& folder, const std::string& name)
{
    if (m_fd >= 0 || folder.empty() || name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    const std::string path = folder + "/" + name;
    sockaddr_un address{};
    if (!MakeAddress(path, address)) {
        return false;
    }
    // Only a socket is replaced; anything else in its place is the user's and stays.
    if (IsSocket(path)) {
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // Connections are refused until listen, so narrowing the mode first means none gets in under
    // the mode bind gave the file.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    // Set only after full success, since the destructor takes an open m_fd to mean that the socket
    // at m_path is its own.
    m_fd = fd;
    m_path = path;
    return true;
}

std::optional<std::string> InstanceChannel::TakeRequest()
{
    if (m_fd < 0) {
        return std::nullopt;
    }
    // The listening socket is non-blocking, so this returns at once when nobody waits. The
    // accepted one does not inherit that on Linux, so ReadLine polls before it reads.
    const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) {
        return std::nullopt;
    }
    std::optional<std::string> startupId;
    if (PeerIsThisUser(peer)) {
        if (const std::optional<std::string> line = ReadLine(peer)) {
            const std::string request(kPresentRequest);
            if (*line == request) {
                startupId = std::string();
            } else if (line->rfind(request + " ", 0) == 0) {
                // "present abc" gives "abc"; "present a b" has a blank in its id and gives an
                // empty one. "presents" matches neither form and gives nothing.
                const std::string id = line->substr(request.size() + 1);
                startupId = IsUsableStartupId(id) ? id : std::string();
            }
        }
    }
    ::close(peer);
    return startupId;
}

bool InstanceChannel::AskToPresent(const std::string& folder, const std::string& name, const std::string& startupId)
{
    sockaddr_un address{};
    if (folder.empty() || name.empty() || !MakeAddress(folder + "/" + name, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    bool asked = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && PeerIsThisUser(fd)) {
        std::string request(kPresentRequest);
        if (!startupId.empty() && IsUsableStartupId(startupId)) {
            request += " " + startupId;
        }
        request += "\n";
        asked = true;
        for (std::size_t sent = 0; sent < request.size() && asked;) {
            // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE, which by
            // default ends the process. A send may take only part of the request, so the loop goes
            // on from there.
            const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            asked = n > 0;
            sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    }
    ::close(fd);
    // True means the whole request was handed to the socket, not that the window has been
    // presented.
    return asked;
}

}  // namespace platform
