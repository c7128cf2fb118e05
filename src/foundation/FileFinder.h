// Lists the entries of a folder, "." and ".." included, in the operating system's order.
#pragma once

#include "foundation/String.h"

#include <dirent.h>

class FileFinder {
public:
    FileFinder() = default;
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // Starts listing `folder` (closing a listing still open). True when the listing is over at
    // once (no such folder, or nothing in it); false when the first entry is ready.
    bool Begin(const String& folder);
    // Moves to the next entry; true when there is none.
    bool Next();
    bool IsFolder() const;
    // The current entry's name without folder; valid until the next call.
    const char* GetName() const;
    void Close();

private:
    DIR* search_ = nullptr;
    dirent* entry_ = nullptr;
};
