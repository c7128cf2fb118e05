// libFuzzer target: the keyboard shortcut file. What is read writes back to bytes that read the
// same; a refused input leaves the records alone.
#include "app/ShortcutFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<ShortcutRecord> records{{0x01, 'A', 1}};
    if (!DecodeShortcutFile(data, size, records)) {
        if (records.size() != 1)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> written = EncodeShortcutFile(records);
    std::vector<ShortcutRecord> again;
    if (!DecodeShortcutFile(written.data(), written.size(), again) || again != records)
        std::abort();
    return 0;
}
