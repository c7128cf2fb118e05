// libFuzzer target: colour-scheme files. Whatever is read keeps sizes within 0-10 and touches
// only the nine items; the scheme written from it reads back the same.
#include "app/ColorScheme.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SchemeItem table[kSchemeTableSize];
    for (int i = 0; i < kSchemeTableSize; ++i)
        table[i].size = static_cast<std::int16_t>(i % 11);
    ParseColorScheme(std::string(reinterpret_cast<const char*>(data), size), table);
    for (int i = 0; i < kSchemeTableSize; ++i) {
        if (table[i].size < 0 || table[i].size > kSchemeLargestSize)
            std::abort();
        if (i >= kSchemeItemCount && (table[i].colour != 0 || table[i].size != i % 11))
            std::abort();
    }
    SchemeItem again[kSchemeTableSize];
    ParseColorScheme(FormatColorScheme(table), again);
    for (int i = 0; i < kSchemeItemCount; ++i)
        if (again[i].colour != table[i].colour || again[i].size != table[i].size)
            std::abort();
    return 0;
}
