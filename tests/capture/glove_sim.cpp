// A stand-in for the data glove on a pseudo-terminal. It prints the device path of the
// terminal's slave side, then answers each request "g" with the next line of a record file (one
// write, the line and "\r\n"; after the last line the first comes again), and ends when the
// port hangs up or its time limit passes, printing how many requests it saw and why it ended.
//
//   vesk_glove_sim --records FILE [--limit SECONDS] [--silent] [--short K] [--piece BYTES]
//                  [--garbage K] [--stream HZ] [--close K] [--delay MILLISECONDS] [--xoff K]
//
// --silent never answers; --short K answers the K-th request with a record of 17 integers;
// --piece BYTES writes each record BYTES at a time, 50 ms apart; --garbage K writes a chunk of
// garbage on its own 50 ms before the K-th answer; --stream HZ sends records HZ times a second
// from the first request on, asked or not, and answers no request, until its time limit, when
// it falls silent on the open line and waits for the hang-up; --close K answers K requests
// and closes its side of the line at the next; --delay MILLISECONDS answers each request that
// long after it came (a slow glove); --xoff K sends XOFF (0x13) right after its K-th answer, and
// never XON: the line's flow control then holds the program's requests back.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct SimOptions {
    std::string records;
    double limitSeconds = 30;
    bool silent = false;
    long shortRequest = 0;
    std::size_t piece = 0;
    long garbageRequest = 0;
    double streamRate = 0;
    long closeAfter = 0;
    long delayMilliseconds = 0;
    long xoffAfter = 0;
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
        else if (arg == "--piece" && hasValue)
            options.piece = static_cast<std::size_t>(std::atol(argv[++i]));
        else if (arg == "--garbage" && hasValue)
            options.garbageRequest = std::atol(argv[++i]);
        else if (arg == "--close" && hasValue)
            options.closeAfter = std::atol(argv[++i]);
        else if (arg == "--delay" && hasValue)
            options.delayMilliseconds = std::atol(argv[++i]);
        else if (arg == "--xoff" && hasValue)
            options.xoffAfter = std::atol(argv[++i]);
        else if (arg == "--stream" && hasValue)
            options.streamRate = std::atof(argv[++i]);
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

void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A record, whole or `piece` bytes at a time with pauses between.
bool WriteRecord(int fd, const std::string& record, std::size_t piece) {
    if (piece == 0)
        return WriteAll(fd, record);
    for (std::size_t at = 0; at < record.size(); at += piece) {
        if (at > 0)
            Pause();
        if (!WriteAll(fd, record.substr(at, piece)))
            return false;
    }
    return true;
}

// Noise on the line, with blanks and digits but no line end.
const std::string kGarbage = "\x01\x7f#! 12 zz";

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    if (!ParseSimOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: vesk_glove_sim --records FILE [--limit SECONDS] [--silent] "
                             "[--short K] [--piece BYTES] [--garbage K] [--stream HZ] "
                             "[--close K] [--delay MILLISECONDS] [--xoff K]\n");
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
    bool closing = false;
    const bool streaming = options.streamRate > 0;
    const auto streamInterval =
        std::chrono::microseconds(streaming ? static_cast<long long>(1e6 / options.streamRate) : 0);
    auto nextStreamed = std::chrono::steady_clock::now();
    // A glove that streamed falls silent, which the program finds out however long it takes:
    // the line stays open, so that no write of its meets a port gone away.
    bool streamEnded = false;
    while (!hungUp && !closing) {
        const auto now = std::chrono::steady_clock::now();
        streamEnded = streamEnded || (streaming && requests > 0 && now >= deadline);
        if (streaming && !streamEnded && requests > 0 && now >= nextStreamed) {
            hungUp = !WriteRecord(master, records[next++ % records.size()], options.piece);
            nextStreamed += streamInterval;
            continue;
        }
        auto until = deadline;
        if (streaming && requests > 0)
            until = std::min(until, nextStreamed);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (now >= deadline && !streamEnded)
            break;
        pollfd wait{master, POLLIN, 0};
        const int ready = ::poll(
            &wait, 1, streamEnded ? -1 : static_cast<int>(std::max<long long>(left.count(), 0)));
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
                nextStreamed = std::chrono::steady_clock::now();
            }
            closing = options.closeAfter > 0 && requests > options.closeAfter;
            if (closing)
                break;
            if (options.silent || streaming)
                continue;
            if (requests == options.garbageRequest) {
                hungUp = !WriteAll(master, kGarbage);
                Pause();
            }
            if (options.delayMilliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options.delayMilliseconds));
            const bool cut = requests == options.shortRequest;
            hungUp = hungUp ||
                     !WriteRecord(master, cut ? ShortRecord() : records[next++ % records.size()],
                                  options.piece);
            if (requests == options.xoffAfter)
                hungUp = hungUp || !WriteAll(master, "\x13");
        }
    }
    if (hungUp)
        ending = "hang-up";
    else if (closing)
        ending = "closed";
    std::printf("%s after %ld requests\n", ending, requests);
    if (slave >= 0)
        ::close(slave);
    ::close(master);
    return 0;
}
