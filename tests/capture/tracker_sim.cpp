// A stand-in for the network tracker, on POSIX sockets of its own: bound to --address at
// --port, it waits for "[RUN]\n", then sends each block of a recorded data file (--frames) as
// one datagram to the sender of "[RUN]" at the same port, at --rate datagrams per second (0: as
// fast as it can). Every command it receives is printed on a line of its own; it ends on
// "[STOP]\n", also in the middle of the stream, or when its time limit (--limit seconds) has
// passed. "READY" is printed once it listens.
//
//   tracker_sim --address A --port P --frames FILE [--rate HZ] [--repeat N] [--burst N]
//               [--wrong-length K] [--malformed K] [--malformed-from K] [--from B] [--twice]
//               [--after-stop SECONDS] [--resume] [--limit SECONDS]
//
// --repeat N: the blocks are sent N times over. --burst N: before them, N datagrams of the first
// block at once. --wrong-length K: datagram K (from 1, counted after a burst) announces a length
// one byte too long. --malformed K: datagram K's second record carries five numbers;
// --malformed-from K: so does every datagram from K on. --from B: the datagrams leave from
// address B. --twice: each datagram is sent again right after, from another port of the same
// address, as a second program there would. --after-stop SECONDS: "[STOP]" ends it only after
// that many seconds more, in which it prints the commands it hears and sends nothing. --resume:
// "[STOP]" pauses the stream and a later "[RUN]" takes it up again, as a tracker that tracks on
// while nobody listens: at the datagram the time has reached.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string address;
    int port = 0;
    std::string frames;
    double rate = 30;
    int repeat = 1;
    int burst = 0;
    int wrongLength = 0;
    int malformed = 0;
    int malformedFrom = 0;
    std::string from;
    bool twice = false;
    bool resume = false;
    double afterStop = 0;
    double limit = 20;
};

bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--twice" || name == "--resume") {
            (name == "--twice" ? options.twice : options.resume) = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[i + 1];
        if (name == "--address")
            options.address = value;
        else if (name == "--port")
            options.port = std::atoi(value);
        else if (name == "--frames")
            options.frames = value;
        else if (name == "--rate")
            options.rate = std::atof(value);
        else if (name == "--repeat")
            options.repeat = std::atoi(value);
        else if (name == "--burst")
            options.burst = std::atoi(value);
        else if (name == "--wrong-length")
            options.wrongLength = std::atoi(value);
        else if (name == "--malformed")
            options.malformed = std::atoi(value);
        else if (name == "--malformed-from")
            options.malformedFrom = std::atoi(value);
        else if (name == "--from")
            options.from = value;
        else if (name == "--after-stop")
            options.afterStop = std::atof(value);
        else if (name == "--limit")
            options.limit = std::atof(value);
        else
            return false;
    }
    return !options.address.empty() && options.port > 0 && !options.frames.empty();
}

// The blocks of a recorded file: a header line and the record lines it announces.
std::vector<std::vector<std::string>> ReadBlocks(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::vector<std::string>> blocks;
    std::string line;
    std::size_t left = 0;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (left == 0) {
            std::istringstream fields(line);
            std::string word;
            long long skipped = 0, length = 0, header = 0, record = 0;
            fields >> word >> skipped >> word >> length >> word >> header >> word >> record;
            if (!fields || record == 0)
                continue;
            left = static_cast<std::size_t>((length - header) / record);
            blocks.push_back({line});
            continue;
        }
        blocks.back().push_back(line);
        --left;
    }
    return blocks;
}

// The block as one datagram: records padded to one width R, L the datagram's length and H the
// rest, so that (L - H) / R counts the records.
std::string MakeDatagram(std::vector<std::string> block, bool wrongLength, bool malformed) {
    if (malformed && block.size() > 2)
        block[2] = block[2].substr(0, 5) + "1 2 3 4 5";
    std::size_t width = 0;
    for (std::size_t i = 1; i < block.size(); ++i)
        width = std::max(width, block[i].size() + 2);
    std::string records;
    for (std::size_t i = 1; i < block.size(); ++i)
        records += block[i] + std::string(width - 2 - block[i].size(), ' ') + "\r\n";
    std::istringstream fields(block[0]);
    std::string w1, w2, w3, w4;
    long long number = 0, skipped = 0;
    fields >> w1 >> number >> w2 >> skipped >> w3 >> skipped >> w4;
    std::size_t length = 0;
    // The header's own length depends on the digits of L and H.
    for (;;) {
        const std::string header = w1 + " " + std::to_string(number) + " " + w2 + " " +
                                   std::to_string(length + (wrongLength ? 1 : 0)) + " " + w3 + " " +
                                   std::to_string(length - records.size()) + " " + w4 + " " +
                                   std::to_string(width) + "\r\n";
        if (header.size() + records.size() == length)
            return header + records;
        length = header.size() + records.size();
    }
}

sockaddr_in Address(const std::string& text, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, text.c_str(), &address.sin_addr);
    return address;
}

int BoundSocket(const std::string& text, int port) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = Address(text, port);
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        std::exit(2);
    }
    return socket;
}

using Clock = std::chrono::steady_clock;

// The next command, or false when the time is up. Prints it.
bool ReceiveCommand(int socket, Clock::time_point end, std::string& command, sockaddr_in& from) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{socket, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[2048];
        socklen_t size = sizeof from;
        const ssize_t read =
            recvfrom(socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (read < 0)
            continue;
        command.assign(buffer, static_cast<std::size_t>(read));
        std::string shown = command;
        if (!shown.empty() && shown.back() == '\n')
            shown.pop_back();
        std::printf("%s\n", shown.c_str());
        std::fflush(stdout);
        return true;
    }
}

// Waits for "[RUN]", printing every command; false when the time is up. `from` is its sender.
bool AwaitRun(int socket, Clock::time_point end, sockaddr_in& from) {
    std::string command;
    do {
        if (!ReceiveCommand(socket, end, command, from))
            return false;
    } while (command != "[RUN]\n");
    return true;
}

// After "[STOP]": the commands heard for `seconds` more are printed too.
int ListenAfterStop(int socket, double seconds) {
    const Clock::time_point end =
        Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    std::string command;
    sockaddr_in from{};
    while (ReceiveCommand(socket, end, command, from)) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: tracker_sim --address A --port P --frames FILE [--rate HZ] "
                             "[--repeat N] [--burst N] [--wrong-length K] [--malformed K] "
                             "[--malformed-from K] [--from B] [--twice] [--after-stop SECONDS] "
                             "[--resume] [--limit SECONDS]\n");
        return 2;
    }
    const std::vector<std::vector<std::string>> blocks = ReadBlocks(options.frames);
    const Clock::time_point end =
        Clock::now() + std::chrono::milliseconds(static_cast<long long>(options.limit * 1000));
    const int listener = BoundSocket(options.address, options.port);
    const int sender = options.from.empty() ? listener : BoundSocket(options.from, 0);
    const int second =
        options.twice ? BoundSocket(options.from.empty() ? options.address : options.from, 0) : -1;
    std::printf("READY\n");
    std::fflush(stdout);

    std::string command;
    sockaddr_in peer{};
    if (!AwaitRun(listener, end, peer))
        return 1;
    peer.sin_port = htons(static_cast<std::uint16_t>(options.port));
    const auto interval = std::chrono::microseconds(
        options.rate > 0 ? static_cast<long long>(1e6 / options.rate) : 0);
    auto send = [&](const std::string& datagram) {
        for (int socket : {sender, second})
            if (socket >= 0)
                sendto(socket, datagram.data(), datagram.size(), 0,
                       reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    };
    if (!blocks.empty()) {
        const std::string first = MakeDatagram(blocks[0], false, false);
        for (int i = 0; i < options.burst; ++i)
            send(first);
    }
    Clock::time_point next = Clock::now();
    const std::size_t count = blocks.size() * static_cast<std::size_t>(std::max(options.repeat, 0));
    for (std::size_t i = 0; i < count;) {
        const int number = static_cast<int>(i) + 1;
        const bool malformed = number == options.malformed ||
                               (options.malformedFrom > 0 && number >= options.malformedFrom);
        const std::string datagram =
            MakeDatagram(blocks[i % blocks.size()], number == options.wrongLength, malformed);
        // Commands are heard until the datagram is due.
        sockaddr_in from{};
        bool resumed = false;
        while (!resumed && ReceiveCommand(listener, std::min(next, end), command, from)) {
            if (command != "[STOP]\n")
                continue;
            if (!options.resume)
                return ListenAfterStop(listener, options.afterStop);
            if (!AwaitRun(listener, end, from))
                return 1;
            // The datagrams of the pause are never sent.
            for (; i < count && next + interval <= Clock::now(); next += interval)
                ++i;
            resumed = true;
        }
        if (resumed)
            continue;
        if (Clock::now() >= end)
            return 1;
        send(datagram);
        next += interval;
        ++i;
    }
    while (ReceiveCommand(listener, end, command, peer)) {
        if (command == "[STOP]\n")
            return ListenAfterStop(listener, options.afterStop);
    }
    return 1;
}
