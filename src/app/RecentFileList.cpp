// The recent-file list and its settings entries.
#include "app/RecentFileList.h"

#include "foundation/ProfileHelpers.h"

RecentFileList::RecentFileList(int startId, const String& section, const String& entryFormat,
                               int size, int displayLength)
    : startId_(startId), section_(section), entryFormat_(entryFormat), size_(size),
      displayLength_(displayLength) {}

void RecentFileList::Add(const String& path) {
    for (auto listed = paths_.begin(); listed != paths_.end(); ++listed) {
        if (listed->Equals(path)) {
            paths_.erase(listed);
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

String RecentFileList::GetDisplayName(int index) const {
    return paths_[index].AbbreviatePath(displayLength_, true);
}

String RecentFileList::EntryName(int number) const {
    String name(entryFormat_);
    name.ReplaceAll("%d", String(number));
    return name;
}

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
