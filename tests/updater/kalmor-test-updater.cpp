// Records how it was started into the file named by KALMOR_TEST_UPDATER_LOG: its arguments
// ("arg <n> <text>"), every descriptor open at its start ("fd <n>"), and copies the file named by
// a -path:"<file>" argument to the log's name with ".image" appended. It then sleeps
// KALMOR_TEST_UPDATER_SLEEP_MS milliseconds and exits with KALMOR_TEST_UPDATER_EXIT (default 0),
// or kills itself with SIGTERM when that is "signal".

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<int> OpenDescriptors()
{
    std::vector<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) {
        return fds;
    }
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const int fd = std::atoi(entry->d_name);
        if (fd != own) {
            fds.push_back(fd);
        }
    }
    ::closedir(dir);
    return fds;
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<int> fds = OpenDescriptors();
    const std::string log = Environment("KALMOR_TEST_UPDATER_LOG");
    if (!log.empty()) {
        std::ofstream out(log, std::ios::trunc);
        for (int i = 0; i < argc; ++i) {
            out << "arg " << i << " " << argv[i] << "\n";
            const std::string argument = argv[i];
            const std::string prefix = "-path:\"";
            if (argument.rfind(prefix, 0) == 0 && argument.size() > prefix.size() && argument.back() == '"') {
                std::ifstream image(argument.substr(prefix.size(), argument.size() - prefix.size() - 1), std::ios::binary);
                std::ofstream copy(log + ".image", std::ios::binary | std::ios::trunc);
                copy << image.rdbuf();
            }
        }
        for (int fd : fds) {
            out << "fd " << fd << "\n";
        }
    }
    const std::string sleepMs = Environment("KALMOR_TEST_UPDATER_SLEEP_MS");
    if (!sleepMs.empty()) {
        ::usleep(static_cast<useconds_t>(std::atoi(sleepMs.c_str())) * 1000);
    }
    const std::string exit = Environment("KALMOR_TEST_UPDATER_EXIT");
    if (exit == "signal") {
        ::kill(::getpid(), SIGTERM);
    }
    return std::atoi(exit.c_str());
}
