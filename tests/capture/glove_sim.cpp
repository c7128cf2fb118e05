// A stand-in for the data glove on a pseudo-terminal. It prints the device path of the
// terminal's slave side, then answers each request "g" with the next line of a record file (one
// write, the line and "\r\n"; after the last line the first comes again), and ends when the
// port hangs up or its time limit passes, printing how many requests it saw and why it ended.
//
//   vesk_glove_sim --records FILE [--limit SECONDS] [--silent] [--short K]
//
// --silent never answers; --short K answers the K-th request with a record of 17 integers.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct SimOptions {
    std::string records;
    double limitSeconds = 30;
    bool silent = false;
    long shortRequest = 0;
};

bool ParseSimOptions(int argc, char** argv, SimOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--records" && hasValue)
            options.records = argv[++i];
        else if (arg == "--limit" && hasValue)
            options.limitSeconds = std::atof(argv[++i]);
        else if (arg == "--short" && hasValue)
            options.shortRequest = std::atol(argv[++i]);
        else if (arg == "--silent")
            options.silent = true;
        else
            return false;
    }
    return !options.records.empty();
}

std::vector<std::string> ReadRecordLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line + "\r\n");
    }
    return lines;
}

// Long enough to count as whole, one integer short.
std::string ShortRecord() {
    std::string record = "cut";
    for (int i = 0; i < 17; ++i)
        record += " " + std::to_string(100 + i);
    record += " end";
    record.resize(100, ' ');
    return record + "\r\n";
}

bool WriteAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    if (!ParseSimOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: vesk_glove_sim --records FILE [--limit SECONDS] [--silent] "
                             "[--short K]\n");
        return 2;
    }
    const std::vector<std::string> records = ReadRecordLines(options.records);
    if (records.empty()) {
        std::fprintf(stderr, "no records in %s\n", options.records.c_str());
        return 2;
    }
    int master = -1, slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    std::printf("%s\n", name);
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(options.limitSeconds * 1000));
    long requests = 0;
    std::size_t next = 0;
    const char* ending = "time limit";
    bool hungUp = false;
    while (!hungUp) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait{master, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char bytes[256];
        const ssize_t count = ::read(master, bytes, sizeof bytes);
        // With our own slave side closed, the port's close leaves no slave open: EIO.
        hungUp = count <= 0;
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] != 'g')
                continue;
            ++requests;
            // The port is open now; from here on its close is the hang-up.
            if (slave >= 0) {
                ::close(slave);
                slave = -1;
            }
            if (options.silent)
                continue;
            const bool cut = requests == options.shortRequest;
            hungUp = !WriteAll(master, cut ? ShortRecord() : records[next++ % records.size()]);
        }
    }
    if (hungUp)
        ending = "hang-up";
    std::printf("%s after %ld requests\n", ending, requests);
    if (slave >= 0)
        ::close(slave);
    ::close(master);
    return 0;
}
