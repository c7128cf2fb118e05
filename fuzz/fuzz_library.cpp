// libFuzzer target: library files. Whatever the text holds gives a description and entries
// that write out and read back as the same description and as many entries.
#include "app/LibraryFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const String libraryPath("/tmp/libs/Fuzz.lbr");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LibraryContents contents = ParseLibraryText(text, libraryPath);
    const std::string written =
        FormatLibraryText(contents.description, contents.paths, libraryPath);
    const LibraryContents again = ParseLibraryText(written, libraryPath);
    if (again.paths.size() != contents.paths.size())
        std::abort();
    if (std::string_view(again.description.CStr()) != contents.description.CStr())
        std::abort();
    return 0;
}
