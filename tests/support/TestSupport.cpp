/*
 * Gives the tests their files, scratch folders, a cleared host, UDP port probes and a way to run
 * other programs. The port helpers learn about a port by binding a throwaway socket and closing it
 * again, so they hold nothing after they return. RunProgram joins the child's standard output to a
 * pipe, drains it and then collects the exit status.
 */
#include "TestSupport.h"

#include "platform/UserMessages.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::filesystem::path TestDataPath(const std::string& relative) {
    return std::filesystem::path(VESK_TEST_DATA_DIR) / relative;
}

std::filesystem::path ExamplePath(const std::string& name) {
    return std::filesystem::path(VESK_EXAMPLES_DIR) / name;
}

ScratchFolder::ScratchFolder() {
    // The process id keeps test programs running side by side apart, and the counter keeps folders
    // within one program apart: vesk-test-4242-0, then vesk-test-4242-1. A folder left under the
    // same name by an earlier process is removed first.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vesk-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code does not throw on a file system error; an exception leaving
    // a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

HeadlessHost& FreshHost() {
    HeadlessHost& host = DefaultHeadlessHost();
    InstallHostServices(nullptr);
    host.ClearRecords();
    ResetStatusTexts();
    return host;
}

bool BlankMovieFrame(std::string& movie, int index) {
    std::size_t at = movie.find("movi");
    if (at == std::string::npos)
        return false;
    at += 4;
    // The chunks of the list follow one another: a code, a size, the data padded to even.
    for (int frame = 0; at + 8 <= movie.size(); ++frame) {
        // The size is stored low byte first, so it is built from the last byte down: 10 02 00 00
        // in hex gives 0x210, or 528.
        std::uint32_t size = 0;
        for (int i = 3; i >= 0; --i)
            size = size << 8 | static_cast<unsigned char>(movie[at + 4 + i]);
        // A chunk that claims more data than the string holds ends the search before anything is
        // written.
        if (at + 8 + size > movie.size())
            return false;
        if (frame == index) {
            std::fill_n(movie.begin() + static_cast<std::ptrdiff_t>(at + 8), size, '\0');
            return true;
        }
        // Odd data has one padding byte that its size leaves out: sizes 5 and 6 both advance by
        // 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

int FreeUdpPort() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, which asks the system to pick a free one; getsockname then reads
    // back which it was.
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

bool UdpPortHeldOnEveryAddress(int port) {
    // Without SO_REUSEADDR, 127.0.0.1 shares the port with no socket of every address.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // errno is read straight after the failed bind, before close can change it. A bind that fails
    // for another reason does not count as held.
    const bool held = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                      errno == EADDRINUSE;
    close(probe);
    return held;
}

std::string RunProgram(const std::vector<std::string>& arguments, bool& ok,
                       const std::filesystem::path& workingFolder) {
    ok = false;
    int output[2];
    if (::pipe(output) != 0)
        return std::string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder changes before the program is started, so a relative program path containing a
    // slash is resolved from there.
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The pointers refer to the caller's strings, which outlive the spawn. There must be at least
    // one argument, as the first names the program.
    std::vector<char*> argv;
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
    // The pipe is drained before waiting: a child blocked on a full pipe would never exit. Reading
    // can end only because the parent has closed its own write end.
    while ((count = ::read(output[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    ::close(output[0]);
    if (spawned != 0)
        return std::string();
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, or exiting with 3, leaves `ok` false, but its output is still
    // returned.
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}
