// Running a reference program without a shell and reading its output.
#include "DisplayTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a program with its standard output on a pipe, collects the output until the pipe closes,
// and then takes the exit status to tell success from failure.
extern char** environ;

std::string RunProgram(const std::vector<std::string>& arguments, bool& ok) {
    ok = false;
    int output[2];
    if (::pipe(output) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // The pointers borrow the strings of `arguments`, which must hold at least the program name.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string text;
    char buffer[4096];
    ssize_t count;
    // End of file comes only once all write ends are closed, the parent's own included. Reading
    // before waiting keeps a child with much output from blocking on a full pipe.
    while ((count = ::read(output[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(output[0]);
    if (spawned != 0)
        return std::string();
    int status = 0;
    ::waitpid(child, &status, 0);
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}
