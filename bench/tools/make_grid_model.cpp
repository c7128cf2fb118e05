// Writes the benchmarks' grid model to a file, to time whole programs on it.
// Usage: make_grid_model ROWS COLUMNS OUT.mdl   (200 250 gives 100,000 points, 600 750 900,000)
#include "support/GridModel.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Takes a whole decimal number from 2 to 4000 and nothing after it, so "200x" fails.
bool ParseCount(const char* text, int& value) {
    const char* end = text + std::char_traits<char>::length(text);
    auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end && value >= 2 && value <= 4000;
}

} // namespace

// Exit code 2 means wrong arguments, 1 a file that could not be opened or written.
int main(int argc, char** argv) {
    GridModelSize size{};
    if (argc != 4 || !ParseCount(argv[1], size.rows) || !ParseCount(argv[2], size.columns)) {
        std::fprintf(stderr, "usage: %s ROWS COLUMNS OUT.mdl (2 to 4000 each)\n", argv[0]);
        return 2;
    }
    const std::string text = GridModelFile(size);
    std::FILE* file = std::fopen(argv[3], "wb");
    if (!file) {
        std::perror(argv[3]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The file is closed even after a short write, and a failed close counts as a failure too. The
    // partial file is then removed, so that no later timing runs on a truncated model.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
