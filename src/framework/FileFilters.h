// The program's file-type filters ("Text|*.ext;*.ext2|...||") as the file dialogs list them.
#pragma once

#include <string>
#include <vector>

struct FileFilterEntry {
    std::string description;
    std::string patterns; // "*.PRJ" or "*.TGA;*.PCX"
};

// The entries of a filter text in order; the list ends at the first missing or empty text.
std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter);

// The entry as a line of the dialog's type list: "Description (*.a *.b)". Line breaks in the
// description are dropped, since the list shows one line per entry, and "*.*" (all files)
// becomes "*" in the description and the patterns alike.
std::string FileFilterLine(const FileFilterEntry& entry);
