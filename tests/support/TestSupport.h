// Helpers shared by the test programs: fixture paths, scratch folders and the headless host.
#pragma once

#include "platform/HeadlessHost.h"

#include <filesystem>
#include <string>
#include <vector>

// The path of a file under tests/data/.
std::filesystem::path TestDataPath(const std::string& relative);

// The path of a file under examples/.
std::filesystem::path ExamplePath(const std::string& name);

// A fresh, empty folder under the system's temporary folder, removed when the object ends.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The headless host, its scripts and records cleared.
HeadlessHost& FreshHost();

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

// Zeroes the data of frame `index` (from 0) of the AVI movie in `movie`, every chunk keeping its
// size, so that the frame cannot be decoded; false when the movie has no such frame.
bool BlankMovieFrame(std::string& movie, int index);

// A UDP port of the loopback address nothing listens on now, for a capture device's stand-in.
int FreeUdpPort();
// Whether a socket bound to every address (as the capture binds its receiver) holds the UDP
// port; a stand-in bound to 127.0.0.2 alone does not count.
bool UdpPortHeldOnEveryAddress(int port);

// Runs the program with the arguments (no shell) and answers what it wrote to standard
// output; `ok` tells whether it ran and exited with 0. Its standard error is dropped. A
// working folder given is the program's; else it runs in the test's.
std::string RunProgram(const std::vector<std::string>& arguments, bool& ok,
                       const std::filesystem::path& workingFolder = {});
