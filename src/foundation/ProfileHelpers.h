// One value of one section of the application's settings, read with a default and written in
// its stored form (integers, texts, floats as "%g" text), and the main window's placement.
#pragma once

#include "foundation/String.h"

#include <cstdint>

// The stored integer, or the default when the entry is missing.
std::int32_t ProfileReadInt(const String& section, const String& entry, std::int32_t value);
// The leading number of the stored text ("1.5abc" reads 1.5), or the default when the entry is
// missing or its text does not start with a number.
float ProfileReadFloat(const String& section, const String& entry, float value);
// The stored text, or a copy of the default when the entry is missing; also into `result`.
String& ProfileReadString(String& result, const String& section, const String& entry,
                          const String& value);
// The writers answer false when the store kept nothing.
bool ProfileWriteInt(const String& section, const String& entry, std::int32_t value);
// The value as "%g" text ("0.2", "1", "1e-006").
bool ProfileWriteFloat(const String& section, const String& entry, float value);
bool ProfileWriteString(const String& section, const String& entry, const String& value);
bool ProfileDeleteEntry(const String& section, const String& entry);

// The copies that the editors' preference loaders and savers use: texts, with floats and
// integers read from a text's leading number.
String& PrefsReadString(String& result, const String& section, const String& entry,
                        const String& value);
float PrefsReadFloat(const String& section, const String& entry, float value);
std::int32_t PrefsReadInt(const String& section, const String& entry, std::int32_t value);
bool PrefsWriteString(const String& section, const String& entry, const String& value);

// The main window's placement, in the order of the stored text.
struct WindowPlacement {
    std::uint32_t length = 0; // set to the record's size by a successful read
    std::uint32_t flags = 0;
    std::uint32_t showCommand = 0;
    std::int32_t minimizedX = 0;
    std::int32_t minimizedY = 0;
    std::int32_t maximizedX = 0;
    std::int32_t maximizedY = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// "WindowPos" of "Settings": false, the record unchanged, when the entry is missing or empty or
// does not start with ten comma-separated numbers.
bool LoadMainWindowPlacement(WindowPlacement& placement);
bool SaveMainWindowPlacement(const WindowPlacement& placement);
