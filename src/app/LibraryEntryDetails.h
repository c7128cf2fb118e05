// The Size and Modified columns of a library window's Details view.
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <ctime>
#include <string>

struct LibraryFileDetails {
    std::int64_t bytes = 0;
    std::time_t modified = 0;
};

// The size and last-write time of a file that can be opened for reading; false otherwise.
bool ReadLibraryFileDetails(const String& path, LibraryFileDetails& details);
// Whole kilobytes plus one, then "KB": 0 bytes show "1KB", 2048 bytes "3KB".
std::string FormatLibraryFileSize(std::int64_t bytes);
// Local time as "12/31/99 3:07 PM": month, day and year of two digits, the hour 1 to 12
// without a leading zero; the same whatever the process's locale.
std::string FormatLibraryFileTime(std::time_t time);
