// The desktop program started for a walk-through: on the virtual display, with a home folder and
// a settings file of its own, answering requests through its control folder, and stopped at the
// end however the test went.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class DrivenProgram {
public:
    // Starts `vesk` with `arguments` (after --profile) on `display`; everything it writes,
    // its settings and its home lie in `folder`, which the caller made. The settings file is
    // `profile`; without one, the file an earlier run of the folder left.
    DrivenProgram(const std::filesystem::path& folder, const std::string& display,
                  const std::vector<std::string>& arguments,
                  const std::optional<std::string>& profile);
    // Stops the program if it still runs.
    ~DrivenProgram();
    DrivenProgram(const DrivenProgram&) = delete;
    DrivenProgram& operator=(const DrivenProgram&) = delete;

    // Sends a command of the control folder and answers its reply (without the number line);
    // nullopt when the program died or did not answer within `seconds`.
    std::optional<std::string> Request(const std::string& command, double seconds = 20);
    // Sends `line` as the request whole and answers the whole reply once its first line is
    // `number`; nullopt as Request.
    std::optional<std::string> RawRequest(const std::string& line, const std::string& number,
                                          double seconds = 20);
    // Still running; once it is not, Ended() says how it ended.
    bool Running();
    std::string Ended() const { return ended_; }
    // The last lines the program wrote to its standard output and error (a sanitizer's stack).
    std::string OutputTail(std::size_t lines = 40) const;
    const std::filesystem::path& Folder() const { return folder_; }
    const std::filesystem::path& ControlFolder() const { return control_; }
    // Ends the program: SIGTERM, then SIGKILL after a few seconds.
    void Stop();

private:
    std::filesystem::path folder_, control_, log_;
    pid_t pid_ = -1;
    int sequence_ = 0;
    std::string ended_;
};
