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
    // A small window manager that keeps every window up: it has no minimise.
    static constexpr const char* kDefaultWindowManager = "matchbox-window-manager";

    // Starts Xvfb on a display number of its own choosing (never a fixed one: other tests and
    // users run theirs), then the window manager `manager` (a program on the search path) on
    // it. Check Ready() or SkipReason().
    explicit VirtualDisplay(int width = 1280, int height = 1024,
                            const std::string& manager = kDefaultWindowManager);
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
