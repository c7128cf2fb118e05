// Sizes and times of library entries as the Details view shows them.
#include "app/LibraryEntryDetails.h"

#include "foundation/FileAccess.h"

#include <sys/stat.h>

#include <cstdio>

// Gathers a file's raw size and time, which the two formatters turn into column text independently
// of each other.
bool ReadLibraryFileDetails(const String& path, LibraryFileDetails& details) {
    std::FILE* file = OpenStdioFile(path, "rb");
    if (!file)
        return false;
    struct stat status {};
    // Asks the open handle, so the values belong to the very file that was opened.
    const bool known = ::fstat(::fileno(file), &status) == 0;
    std::fclose(file);
    if (!known)
        return false;
    details.bytes = status.st_size;
    details.modified = status.st_mtime;
    return true;
}

std::string FormatLibraryFileSize(std::int64_t bytes) {
    // Integer division: 1023 bytes show "1KB", 1024 show "2KB".
    return std::to_string(bytes / 1024 + 1) + "KB";
}

std::string FormatLibraryFileTime(std::time_t time) {
    std::tm local{};
    // A time that cannot be converted gives an empty text.
    if (!::localtime_r(&time, &local))
        return std::string();
    // Hours 0 and 12 both show as 12; 15 shows as 3.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[64];
    // tm_mon counts from 0 and tm_year from 1900: 2005 is 105, shown as "05".
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %d:%02d %s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    return text;
}
