/*
 * Runs InstanceChannel over real Unix sockets in a temporary folder, with the listener and the
 * asking side mostly in one process. A request is sent first and picked up by TakeRequest
 * afterwards, so it has to wait in the socket in between. TakeRequest tells two outcomes apart: no
 * value when nothing acceptable waits, and an empty string for a valid request without a startup
 * id. The last test forks to send as another user and runs only as root.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/posix/InstanceChannel.h"

namespace {

using platform::InstanceChannel;

constexpr const char* kName = "kalmor.socket";

class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kalmor-channel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0); }

    std::string Path() const { return folder + "/" + kName; }

    // Connects as a second launch would and sends the bytes as they stand.
    bool SendRaw(const std::string& bytes) const
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and one byte is held back, so the path always ends in a zero.
        std::strncpy(address.sun_path, Path().c_str(), sizeof address.sun_path - 1);
        // MSG_NOSIGNAL makes a connection closed by the other side an error here instead of a
        // SIGPIPE that would kill the test program.
        const bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                          send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
        // Closing ends the stream, so the reader of an unfinished line meets its end instead of
        // more bytes.
        close(fd);
        return sent;
    }

    std::string folder;
};

TEST_F(InstanceChannelTest, ASecondLaunchAsksTheListenerToPresentWithItsStartupId)
{
    InstanceChannel channel;
    ASSERT_TRUE(channel.Listen(folder, kName));
    EXPECT_GE(channel.Descriptor(), 0);
    // A bad id costs only the id: the request still arrives, with an empty string. The literal
    // "a\x01" "b" is split because the b would otherwise be read as a further hex digit of the
    // escape.
    const struct {
        const char* name;
        std::string sent;
        std::string received;
    } cases[] = {
        {"no startup id", "", ""},
        {"a launcher's id", "gnome-shell/Kalmor/1234-0-host_TIME56789", "gnome-shell/Kalmor/1234-0-host_TIME56789"},
        {"an id with a blank is dropped", "a b", ""},
        {"an id with a control byte is dropped", "a\x01" "b", ""},
        {"an id past the limit is dropped", std::string(InstanceChannel::kMaxStartupIdLength + 1, 'x'), ""},
        {"an id at the limit goes", std::string(InstanceChannel::kMaxStartupIdLength, 'y'),
         std::string(InstanceChannel::kMaxStartupIdLength, 'y')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(InstanceChannel::AskToPresent(folder, kName, c.sent)) << c.name;
        EXPECT_EQ(channel.TakeRequest(), std::optional<std::string>(c.received)) << c.name;
    }
    EXPECT_EQ(channel.TakeRequest(), std::nullopt) << "nothing waits";
}

TEST_F(InstanceChannelTest, OnlyAWholePresentRequestIsTaken)
{
    InstanceChannel channel;
    ASSERT_TRUE(channel.Listen(folder, kName));
    // The word must match as a whole, so "presently" fails although it begins with "present", and
    // the line must be complete and the only one.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"another request", "quit\n"},
        {"a longer word", "presently\n"},
        {"no end of line", "present"},
        {"nothing at all", ""},
        {"two lines", "present\npresent\n"},
        {"a line too long", "present " + std::string(300, 'z') + "\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SendRaw(c.bytes) || c.bytes.empty()) << c.name;
        EXPECT_EQ(channel.TakeRequest(), std::nullopt) << c.name;
    }
    // The listener still works after all the refused requests, and a bare word gives a request
    // with an empty id.
    ASSERT_TRUE(SendRaw("present\n"));
    EXPECT_EQ(channel.TakeRequest(), std::optional<std::string>(""));
}

TEST_F(InstanceChannelTest, TheSocketIsPrivateReplacesAStaleOneAndGoesWithTheListener)
{
    EXPECT_FALSE(InstanceChannel::AskToPresent(folder, kName, "")) << "nobody listens";
    // A socket left by an editor that died.
    const int leftover = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Path().c_str(), sizeof address.sun_path - 1);
    // bind creates the socket file and close leaves it there. With nobody listening behind it, a
    // connection is refused.
    ASSERT_EQ(bind(leftover, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(leftover);
    EXPECT_FALSE(InstanceChannel::AskToPresent(folder, kName, "")) << "a dead socket answers nobody";

    {
        // The inner block ends the listener's life, which is what has to remove the socket file
        // checked for below.
        InstanceChannel channel;
        ASSERT_TRUE(channel.Listen(folder, kName));
        struct stat info {};
        ASSERT_EQ(lstat(Path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_TRUE(InstanceChannel::AskToPresent(folder, kName, ""));
    }
    struct stat info {};
    EXPECT_NE(lstat(Path().c_str(), &info), 0) << "the socket stays after the listener";

    // What is not a socket is the user's: it is neither replaced nor removed.
    ASSERT_EQ(std::system(("echo keep > '" + Path() + "'").c_str()), 0);
    InstanceChannel refused;
    EXPECT_FALSE(refused.Listen(folder, kName));
    EXPECT_EQ(refused.Descriptor(), -1);
    EXPECT_EQ(lstat(Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // A name with a slash is refused, so the socket cannot land outside the given folder.
    EXPECT_FALSE(InstanceChannel().Listen(folder, "sub/kalmor.socket"));
    // On Linux a socket path has room for 108 bytes, which the 120 letters alone exceed; it has to
    // fail rather than be cut to another path.
    EXPECT_FALSE(InstanceChannel().Listen(folder + "/" + std::string(120, 'd'), kName)) << "too long for a socket";
}

// Another user's process never reaches the editor, and an editor of another user is never asked,
// even where the file permissions would let them meet.
TEST_F(InstanceChannelTest, AnotherUsersRequestIsRefusedOnBothSides)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    constexpr uid_t kOther = 65534;
    // mkdtemp makes the folder 0700 and the socket is 0600, and either would stop the other user
    // early. Both are opened up so that only the check of who is at the other end can refuse. The
    // socket's mode can be changed only after Listen has made the file.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    InstanceChannel channel;
    ASSERT_TRUE(channel.Listen(folder, kName));
    ASSERT_EQ(chmod(Path().c_str(), 0666), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other user asks: the editor answering is root's, so the request is not sent.
        const bool asked = setuid(kOther) == 0 && InstanceChannel::AskToPresent(folder, kName, "");
        // _exit skips destructors: the child has its own copy of the channel, whose end would
        // remove the socket file the parent still uses.
        _exit(asked ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a request went to another user's editor";
    // Whatever reached the socket is refused for its sender.
    EXPECT_EQ(channel.TakeRequest(), std::nullopt);

    const pid_t raw = fork();
    ASSERT_GE(raw, 0);
    if (raw == 0) {
        // Here 0 means the bytes were sent, the reverse of the first child, where 0 means the
        // request was held back.
        _exit(setuid(kOther) == 0 && SendRaw("present\n") ? 0 : 1);
    }
    ASSERT_EQ(waitpid(raw, &status, 0), raw);
    // The bytes must really have gone out, or the empty result below would prove nothing about the
    // refusal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(channel.TakeRequest(), std::nullopt) << "another user's request was taken";
}

}  // namespace
