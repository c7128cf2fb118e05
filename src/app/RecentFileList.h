// A list of recently used files kept in the settings: newest first, a path listed once (compared
// ignoring case), shown in menus abbreviated to a display length.
#pragma once

#include "foundation/String.h"

#include <vector>

class RecentFileList {
public:
    // `entryFormat` names the entries by number from 1 ("Project%d"); `size` entries at most.
    RecentFileList(int startId, const String& section, const String& entryFormat, int size,
                   int displayLength);

    // Puts the path first; a path already listed (in any case) moves there with the new
    // spelling, and the oldest falls off a full list.
    void Add(const String& path);
    // Drops entry `index` (0: the newest); an index outside the list does nothing.
    void Remove(int index);

    int GetCount() const { return static_cast<int>(paths_.size()); }
    int GetSize() const { return size_; }
    int GetStartId() const { return startId_; }
    const String& GetEntry(int index) const { return paths_[index]; }
    // The menu text of entry `index`: the path shortened to the display length, folders first.
    // Entries that would read the same (two projects of one name in different folders) keep as
    // many more of their last folders as tell them apart.
    String GetDisplayName(int index) const;

    // Reads the entries from the settings in order, skipping empty ones.
    void ReadList();
    // Writes the entries from number 1 and deletes the numbers after the last.
    void WriteList() const;

private:
    String EntryName(int number) const;
    // No two of the paths shortened to `width` read the same.
    static bool ReadApart(const std::vector<const String*>& paths, int width);

    int startId_;
    String section_;
    String entryFormat_;
    int size_;
    int displayLength_;
    std::vector<String> paths_; // newest first
};
