// Running vesk-render as a user would: arguments without a shell, standard error read line by
// line, and optionally a signal sent once a number of frame lines have come.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct RendererResult {
    // The exit status, or -1 when the program did not exit by itself.
    int status = -1;
    std::vector<std::string> errorLines;

    // The lines that report a finished frame.
    int FrameLines() const;
    // Every line of standard error, for failure messages.
    std::string AllLines() const;
};

// Runs the program with the arguments; one that has not ended after two minutes is killed. With
// `signalAfterFrames` above 0, sends `signal` to it `times` times in a row once that many frame
// lines have been written.
RendererResult RunRenderer(const std::vector<std::string>& arguments, int signalAfterFrames = 0,
                           int signal = 0, int times = 1);
// The same for another program.
RendererResult RunReadingErrors(const std::string& program,
                                const std::vector<std::string>& arguments,
                                int signalAfterFrames = 0, int signal = 0, int times = 1);
// Runs the program with the arguments in the working folder given.
RendererResult RunRendererIn(const std::filesystem::path& workingFolder,
                             const std::vector<std::string>& arguments);

// The path of a bundled example file.

// The names of the files in the folder, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);
