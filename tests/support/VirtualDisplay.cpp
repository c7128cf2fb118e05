// The virtual display of the tests that run the desktop program on a window system.
#include "VirtualDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts an X server and a window manager beside a test and stops them with it. VirtualDisplay
// finds both programs first, starts the server, waits for the display number it writes into a
// pipe, and only then starts the manager on that display. Each runs as a BackgroundProgram, which
// owns one process from its spawn until it is reaped.
extern char** environ;

namespace {

// The display number a virtual X server writes into `fd` once it accepts clients; nullopt when
// it does not within ten seconds.
std::optional<std::string> ReadDisplayNumber(int fd) {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    // A timeout or an error of poll ends the loop, and so does end of file in the read; digits
    // without their newline are not taken for a number.
    while (::poll(&ready, 1, 10000) > 0) {
        char c;
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return number;
        number += c;
    }
    return std::nullopt;
}

} // namespace

// posix_spawn does not search PATH, so the first argument must be a path to the program. The
// pointers in argv lead into the caller's strings, which live until the spawn returns.
BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments,
                                     const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const char* output = log.empty() ? "/dev/null" : log.c_str();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output,
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the opening of standard output, so that errors go to the same log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundProgram::~BackgroundProgram() {
    // Without this guard a failed start would call kill with -1, which signals every process the
    // user may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // About two seconds (100 tries of 20 ms) to end by itself before it is killed; a successful
    // waitpid also reaps it.
    for (int tries = 0; tries < 100; ++tries) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
}

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    // For "/bin:/usr/bin" the folders start at 0 and 5, and the next start, 14, passes the size
    // 13. An empty entry gives the bare name, looked up in the current folder.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t colon = folders.find(':', start);
        if (colon == std::string::npos)
            colon = folders.size();
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, colon - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = colon + 1;
    }
    return std::nullopt;
}

VirtualDisplay::VirtualDisplay(int width, int height, const std::string& managerName) {
    const std::optional<std::string> server = FindProgram("Xvfb");
    const std::optional<std::string> manager = FindProgram(managerName);
    if (!server || !manager) {
        skipReason_ = "needs Xvfb and " + managerName + " (scripts/setup installs them)";
        return;
    }
    int numberPipe[2];
    if (::pipe(numberPipe) != 0)
        return;
    server_ = new BackgroundProgram({*server, "-displayfd", std::to_string(numberPipe[1]),
                                     "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp"});
    ::close(numberPipe[1]);
    // The parent's write end is closed by now, so a server that exits early gives end of file at
    // once instead of a wait for the timeout.
    const std::optional<std::string> number = ReadDisplayNumber(numberPipe[0]);
    ::close(numberPipe[0]);
    // Here the name and the skip reason both stay empty, which tells a failed start from a program
    // that is not installed.
    if (!server_->Running() || !number)
        return;
    display_ = ":" + *number;
    // Setting DISPLAY through env leaves the test's own environment unchanged.
    manager_ = new BackgroundProgram({"/usr/bin/env", "DISPLAY=" + display_, *manager});
    // Gives the manager time to take the screen before a window appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The manager is a client of the server, so it is stopped first.
VirtualDisplay::~VirtualDisplay() {
    delete manager_;
    delete server_;
}
