// The colour scheme of the interactive views: one process-wide table of named colours and
// sizes that every drawing reads.
#pragma once

#include "foundation/String.h"

#include <cstdint>

struct SchemeItem {
    // Shown on the Appearance page; also the stem of the item's profile entries.
    String name;
    // Bytes in memory order red, green, blue, 0.
    std::uint32_t colour = 0;
    std::int16_t size = 0;
    std::int32_t sizeEditable = 0;
};

// Indices of the items.
constexpr int kSchemeBackground = 0;
constexpr int kSchemeGrid = 1;
constexpr int kSchemeControlPoints = 2;
constexpr int kSchemeSelectedControlPoints = 3;
constexpr int kSchemeObjects = 4;
constexpr int kSchemeManipulators = 5;
constexpr int kSchemeXAxis = 6;
constexpr int kSchemeYAxis = 7;
constexpr int kSchemeZAxis = 8;
constexpr int kSchemeTableSize = 20;
// The items in use.
constexpr int kSchemeItemCount = 9;
// The largest size an item takes.
constexpr int kSchemeLargestSize = 10;

// The table; room for 20 items, of which start-up fills the first nine. Read and written on
// the user-interface thread.
SchemeItem* SchemeItemTable();
// Gives the nine items their names (strings 21000-21008) and built-in colours and sizes.
void FillDefaultSchemeItems();
