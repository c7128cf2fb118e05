// A virtual X display with a window manager, started for one test and stopped with it: the
// program under test meets a window system as a user's desktop has one.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A program that runs beside the test, its output going to `log` (none: nowhere), stopped at
// the end.
class BackgroundProgram {
public:
    explicit BackgroundProgram(const std::vector<std::string>& arguments,
                               const std::string& log = {});
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// The full path of a program on the search path; nullopt when there is none.
std::optional<std::string> FindProgram(const std::string& name);

class VirtualDisplay {
public:
    // Starts Xvfb on a display number of its own choosing (never a fixed one: other tests and
    // users run theirs), then the window manager on it. Check Ready() or SkipReason().
    VirtualDisplay(int width = 1280, int height = 1024);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Non-empty when Xvfb or the window manager is not installed: the test skips with it.
    const std::string& SkipReason() const { return skipReason_; }
    // The display started and the window manager runs on it.
    bool Ready() const { return !display_.empty() && manager_ && manager_->Running(); }
    // ":N".
    const std::string& Name() const { return display_; }

private:
    std::string skipReason_;
    std::string display_;
    BackgroundProgram* server_ = nullptr;
    BackgroundProgram* manager_ = nullptr;
};
