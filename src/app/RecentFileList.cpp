// The recent-file list and its settings entries.
#include "app/RecentFileList.h"

#include "foundation/ProfileHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>

// Keeps the recent paths in memory, newest first, and moves them to and from numbered settings
// entries. A new list is empty until ReadList fills it, and what Add and Remove change reaches the
// settings only through WriteList. Menu texts are worked out from the whole list on each call,
// since one entry's text depends on the others.
RecentFileList::RecentFileList(int startId, const String& section, const String& entryFormat,
                               int size, int displayLength)
    : startId_(startId), section_(section), entryFormat_(entryFormat), size_(size),
      displayLength_(displayLength) {}

void RecentFileList::Add(const String& path) {
    for (auto listed = paths_.begin(); listed != paths_.end(); ++listed) {
        if (listed->Equals(path)) {
            paths_.erase(listed);
            // The erase has invalidated the iterator, so the loop must end here.
            break;
        }
    }
    paths_.insert(paths_.begin(), path);
    if (GetCount() > size_)
        paths_.resize(size_);
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount())
        paths_.erase(paths_.begin() + index);
}

// The index is not checked and must lie inside the list.
String RecentFileList::GetDisplayName(int index) const {
    const String shown = paths_[index].AbbreviatePath(displayLength_, true);
    // The entries that read the same at the display length are widened together, as far as it
    // takes to tell each of them from the others.
    std::vector<const String*> alike;
    for (const String& path : paths_)
        if (std::strcmp(path.AbbreviatePath(displayLength_, true).CStr(), shown.CStr()) == 0)
            alike.push_back(&path);
    int longest = 0;
    for (const String* path : alike)
        longest = std::max(longest, path->GetLength());
    // With a display length of 30 and a longest path of 45, widths 30 to 44 are tried. A path with
    // no lookalike passes at the first width, and if none separates them the full path is shown.
    for (int width = displayLength_; width < longest; ++width)
        if (ReadApart(alike, width))
            return paths_[index].AbbreviatePath(width, true);
    return paths_[index];
}

bool RecentFileList::ReadApart(const std::vector<const String*>& paths, int width) {
    std::vector<std::string> shown;
    for (const String* path : paths)
        shown.emplace_back(path->AbbreviatePath(width, true).CStr());
    // Sorting puts equal texts side by side, which is the only place adjacent_find looks.
    std::sort(shown.begin(), shown.end());
    return std::adjacent_find(shown.begin(), shown.end()) == shown.end();
}

String RecentFileList::EntryName(int number) const {
    String name(entryFormat_);
    name.ReplaceAll("%d", String(number));
    return name;
}

// Gaps close up: entries 1 and 3 become indexes 0 and 1, and the next WriteList stores them as 1
// and 2 and deletes 3.
void RecentFileList::ReadList() {
    paths_.clear();
    for (int number = 1; number <= size_; ++number) {
        String path;
        ProfileReadString(path, section_, EntryName(number), "");
        if (!path.IsEmpty())
            paths_.push_back(path);
    }
}

void RecentFileList::WriteList() const {
    for (int number = 1; number <= size_; ++number) {
        if (number <= GetCount())
            ProfileWriteString(section_, EntryName(number), paths_[number - 1]);
        else
            ProfileDeleteEntry(section_, EntryName(number));
    }
}
