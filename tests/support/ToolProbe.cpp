// A program the user-tool tests start: it writes its folder and then each argument, one per
// line, into the file named by VESK_TOOL_PROBE_OUT; when VESK_TOOL_PROBE_WAIT_FOR names a file,
// it first waits (a minute at most) until that file exists.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
    if (const char* signal = std::getenv("VESK_TOOL_PROBE_WAIT_FOR")) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!std::filesystem::exists(signal) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const char* out = std::getenv("VESK_TOOL_PROBE_OUT");
    if (!out)
        return 2;
    std::ofstream file(out);
    file << std::filesystem::current_path().string() << '\n';
    for (int i = 1; i < argc; ++i)
        file << argv[i] << '\n';
    return 0;
}
