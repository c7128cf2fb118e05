// The desktop's program for a file, found and started through the xdg tools.
#include "platform/DesktopOpen.h"

#include "platform/HostServices.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Spawn settings that give the program no input and, when `outputPipe` is given, its standard
// output on the pipe's write end.
class SpawnActions {
public:
    explicit SpawnActions(const int* outputPipe) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (outputPipe) {
            posix_spawn_file_actions_adddup2(&actions_, outputPipe[1], 1);
            posix_spawn_file_actions_addclose(&actions_, outputPipe[1]);
        }
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

bool Spawn(const std::vector<std::string>& arguments, const int* outputPipe, pid_t& pid) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnActions actions(outputPipe);
    return posix_spawnp(&pid, argv[0], actions.Get(), nullptr, argv.data(), environ) == 0;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line of what the program writes, without surrounding blanks; empty when it could
// not be run or did not succeed.
std::string FirstLineOfOutput(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    pid_t pid;
    const bool started = Spawn(arguments, pipeEnds, pid);
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    while (started) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, std::size_t(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    if (!started || WaitForExit(pid) != 0)
        return {};
    output = output.substr(0, output.find('\n'));
    const auto first = output.find_first_not_of(" \t\r");
    const auto last = output.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : output.substr(first, last - first + 1);
}

} // namespace

bool OpenWithDesktopProgram(const std::string& path) {
    const std::string type = FirstLineOfOutput({"xdg-mime", "query", "filetype", path});
    if (type.empty())
        return false;
    if (FirstLineOfOutput({"xdg-mime", "query", "default", type}).empty())
        return false;
    pid_t pid;
    if (!Spawn({"xdg-open", path}, nullptr, pid))
        return false;
    // Nobody waits for the program; this thread collects it when it ends.
    std::thread([pid] { WaitForExit(pid); }).detach();
    return true;
}

bool HostServices::OpenInAssociatedProgram(const std::string& path) {
    return OpenWithDesktopProgram(path);
}
