// A program the user-tool tests start: it writes its folder and then each argument, one per
// line, into the file named by VESK_TOOL_PROBE_OUT, after sleeping VESK_TOOL_PROBE_SLEEP_MS
// milliseconds when that is set.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
    if (const char* sleep = std::getenv("VESK_TOOL_PROBE_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    const char* out = std::getenv("VESK_TOOL_PROBE_OUT");
    if (!out)
        return 2;
    std::ofstream file(out);
    file << std::filesystem::current_path().string() << '\n';
    for (int i = 1; i < argc; ++i)
        file << argv[i] << '\n';
    return 0;
}
