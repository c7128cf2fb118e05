// The colour-scheme table and its built-in defaults.
#include "app/SchemeItems.h"

#include "foundation/StringMessages.h"
#include "platform/ids/AppStringIds.h"

#include <iterator>

namespace {

// Holds the one table of scheme items and fills it with built-in colours, sizes and names. The
// table is a static shared by every caller, and its defaults appear only once
// FillDefaultSchemeItems has run.
constexpr std::uint32_t Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Red takes the lowest byte: (0, 128, 128) gives 0x808000.
    return red | (green << 8) | (static_cast<std::uint32_t>(blue) << 16);
}

struct SchemeDefault {
    std::uint32_t colour;
    std::int16_t size;
    std::int32_t sizeEditable;
};

// The row order must match the consecutive name string ids.
constexpr SchemeDefault kDefaults[] = {
    {Colour(0, 128, 128), 0, 0}, {Colour(192, 192, 192), 1, 1}, {Colour(255, 0, 0), 1, 1},
    {Colour(0, 255, 0), 0, 0},   {Colour(255, 255, 255), 0, 0}, {Colour(255, 255, 0), 3, 1},
    {Colour(255, 0, 0), 0, 0},   {Colour(0, 255, 0), 0, 0},     {Colour(0, 0, 255), 0, 0},
};

} // namespace

SchemeItem* SchemeItemTable() {
    static SchemeItem table[kSchemeTableSize];
    return table;
}

void FillDefaultSchemeItems() {
    SchemeItem* table = SchemeItemTable();
    // Runs over the default rows, so the table must be at least that long.
    for (int i = 0; i < static_cast<int>(std::size(kDefaults)); ++i) {
        table[i].name = LoadStringCopy(kStringSchemeBackground + i);
        table[i].colour = kDefaults[i].colour;
        table[i].size = kDefaults[i].size;
        table[i].sizeEditable = kDefaults[i].sizeEditable;
    }
}
