// Spawning the program and reading what it writes to standard error.
#include "RendererRun.h"
#include "BuildOutputs.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with posix_spawn, collects its standard error through a pipe and returns the
// lines with the exit status. The three public run functions differ only in the program, folder
// and signal they hand to Run. Run reads until the pipe closes and only then waits for the child,
// so a program that writes a lot cannot block on a full pipe.
extern char** environ;

int RendererResult::FrameLines() const {
    // rfind with position 0 matches only at the start of a line, so "Frame: " further along is not
    // counted.
    return static_cast<int>(
        std::count_if(errorLines.begin(), errorLines.end(),
                      [](const std::string& line) { return line.rfind("Frame: ", 0) == 0; }));
}

std::string RendererResult::AllLines() const {
    std::string text;
    for (const std::string& line : errorLines)
        text += line + "\n";
    return text;
}

namespace {

RendererResult Run(const std::string& program, const std::filesystem::path& workingFolder,
                   const std::vector<std::string>& arguments, int signalAfterFrames, int signal,
                   int times) {
    RendererResult result;
    int errors[2];
    // A failed pipe or spawn leaves the result as built: status -1 and no lines.
    if (::pipe(errors) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    std::vector<std::string> argv0 = {program};
    argv0.insert(argv0.end(), arguments.begin(), arguments.end());
    // The pointers refer into the strings of argv0, which must not change or go away before the
    // spawn.
    std::vector<char*> argv;
    for (std::string& argument : argv0)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent gives up its write end before reading; while it stayed open, read would never
    // report the end of the stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(errors[0]);
        return result;
    }
    std::string pending;
    bool signalled = false;
    char buffer[4096];
    ssize_t count;
    // A run that hangs is ended, so that its test fails instead of waiting for the test's limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{errors[0], POLLIN, 0};
        // A negative timeout would make poll wait forever, so time already past counts as 0. After
        // the kill, poll is skipped and the loop drains what is left in the pipe.
        if (!killed && ::poll(&waiting, 1, std::max<int>(0, int(left.count()))) == 0) {
            ::kill(child, SIGKILL);
            killed = true;
        }
        if ((count = ::read(errors[0], buffer, sizeof buffer)) <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(count));
        // One read may hold several lines or part of one: "ab\ncd" gives the line "ab" and keeps
        // "cd" for the next read.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            result.errorLines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        // One read can bring several frame lines at once, so the count may jump past the number
        // asked for.
        if (signalAfterFrames > 0 && !signalled && result.FrameLines() >= signalAfterFrames) {
            for (int i = 0; i < times; ++i)
                ::kill(child, signal);
            signalled = true;
        }
    }
    // A last line without a newline still counts.
    if (!pending.empty())
        result.errorLines.push_back(pending);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status, so status stays -1.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

} // namespace

RendererResult RunRenderer(const std::vector<std::string>& arguments, int signalAfterFrames,
                           int signal, int times) {
    return Run(VeskRenderProgramFile(), {}, arguments, signalAfterFrames, signal, times);
}

RendererResult RunReadingErrors(const std::string& program,
                                const std::vector<std::string>& arguments, int signalAfterFrames,
                                int signal, int times) {
    return Run(program, {}, arguments, signalAfterFrames, signal, times);
}

RendererResult RunRendererIn(const std::filesystem::path& workingFolder,
                             const std::vector<std::string>& arguments) {
    // A frame count of 0 turns the signal off.
    return Run(VeskRenderProgramFile(), workingFolder, arguments, 0, 0, 1);
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is iterated in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}
