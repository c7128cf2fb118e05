// The program under a walk-through, and the control folder it answers.
#include "DrivenProgram.h"

#include "BuildOutputs.h"
#include "TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Spawns the program as a child process inside a folder of its own, then talks to it through two
// files, request and reply, in the control folder. The constructor prepares the folders, arguments
// and environment before the spawn, since the child receives them only at that moment. Request
// numbers each command and RawRequest polls for the reply with that number, asking Running between
// looks so that a dead child ends the wait early. Running and Stop share pid_, which is positive
// only while a child is still to be reaped, and ended_, which records how it finished.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The test's own environment, less what would point the program at another display, home or
// settings, with the walk's own.
std::vector<std::string> ProgramEnvironment(const fs::path& folder, const std::string& display) {
    static const char* const replaced[] = {"DISPLAY=",        "WAYLAND_DISPLAY=",
                                           "QT_QPA_PLATFORM=", "HOME=",
                                           "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=",
                                           "VESK_CONTROL_FOLDER="};
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        bool keep = true;
        // The equals sign belongs to the prefix, so a variable whose name merely begins with HOME
        // is kept. Old entries have to go before the new ones are appended, because a lookup
        // commonly returns the first match.
        for (const char* prefix : replaced)
            keep = keep && std::strncmp(*entry, prefix, std::strlen(prefix)) != 0;
        if (keep)
            environment.emplace_back(*entry);
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("HOME=" + (folder / "home").string());
    environment.push_back("XDG_CONFIG_HOME=" + (folder / "home" / ".config").string());
    environment.push_back("XDG_RUNTIME_DIR=" + (folder / "runtime").string());
    environment.push_back("VESK_CONTROL_FOLDER=" + (folder / "control").string());
    return environment;
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "ended";
}

} // namespace

DrivenProgram::DrivenProgram(const fs::path& folder, const std::string& display,
                             const std::vector<std::string>& arguments,
                             const std::optional<std::string>& profileText)
    : folder_(folder), control_(folder / "control"), log_(folder / "program.log") {
    fs::create_directories(control_);
    fs::create_directories(folder_ / "home" / ".config");
    fs::create_directories(folder_ / "runtime");
    // The XDG convention wants the runtime directory accessible to its owner alone.
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    const fs::path profile = folder_ / "profile.ini";
    if (profileText)
        WriteWholeFile(profile, *profileText);

    std::vector<std::string> argumentList = {VeskProgramFile(), "--profile", profile.string()};
    argumentList.insert(argumentList.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of argumentList, which must neither change nor go out
    // of scope before the spawn; envp depends on environment in the same way.
    std::vector<char*> argv;
    for (std::string& argument : argumentList)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ProgramEnvironment(folder_, display);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added, so standard error joins the log only because standard
    // output was already redirected there.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        // A failed spawn leaves the pid unspecified; -1 makes Running and Stop treat the child as
        // gone.
        pid_ = -1;
        ended_ = "could not be started";
    }
    posix_spawn_file_actions_destroy(&actions);
}

DrivenProgram::~DrivenProgram() {
    Stop();
}

bool DrivenProgram::Running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child lives. Once it has reaped the child, the pid
    // may be reused by the system, so it is forgotten at once.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        ended_ = DescribeStatus(status);
        return false;
    }
    return true;
}

void DrivenProgram::Stop() {
    if (!Running())
        return;
    ::kill(pid_, SIGTERM);
    // 250 tries of 20 ms allow about five seconds; a child that ends sooner is reaped by Running,
    // which also records its status.
    for (int tries = 0; tries < 250 && Running(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        ended_ = "killed at the end";
    }
}

std::optional<std::string> DrivenProgram::Request(const std::string& command, double seconds) {
    const std::string number = std::to_string(++sequence_);
    std::optional<std::string> reply = RawRequest(number + " " + command, number, seconds);
    // Drops the number and its newline: for request 12 the reply "12\nok" loses three characters
    // and becomes "ok".
    if (reply)
        reply->erase(0, number.size() + 1);
    return reply;
}

std::optional<std::string> DrivenProgram::RawRequest(const std::string& line,
                                                     const std::string& number, double seconds) {
    const fs::path reply = control_ / "reply";
    std::error_code ignored;
    fs::remove(reply, ignored);
    WriteWholeFile(control_ / "request.tmp", line + "\n");
    // Renaming within one folder is atomic, so the program never finds a half-written request.
    fs::rename(control_ / "request.tmp", control_ / "request");
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(reply)) {
            const std::string text = ReadWholeFile(reply);
            const std::size_t newline = text.find('\n');
            // Without a newline the number may be only partly written, and another number belongs
            // to an earlier request; both keep the loop polling.
            if (newline != std::string::npos && text.substr(0, newline) == number)
                return text;
        }
        if (!Running())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An unanswered request must not be carried out later, in the middle of another step.
    fs::remove(control_ / "request", ignored);
    return std::nullopt;
}

std::string DrivenProgram::OutputTail(std::size_t lines) const {
    const std::string text = ReadWholeFile(log_);
    std::size_t start = text.size();
    // A log ending in a newline has that one counted first, hence the <=; a log with too few lines
    // is returned whole.
    for (std::size_t count = 0; start > 0 && count <= lines; --start)
        if (text[start - 1] == '\n')
            ++count;
    return text.substr(start);
}
