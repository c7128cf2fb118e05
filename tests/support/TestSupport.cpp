#include "TestSupport.h"

#include "platform/ShellMessages.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

std::filesystem::path TestDataPath(const std::string& relative) {
    return std::filesystem::path(VESK_TEST_DATA_DIR) / relative;
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vesk-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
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
