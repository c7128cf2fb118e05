// What the program last saw of the files it read or wrote, so that a save does not silently
// replace a file that another program (another copy of this one) changed since.
#pragma once

#include <string>

// Remembers how the file at `nativePath` is now: after it was read, or replaced by a save.
void RememberFileStamp(const std::string& nativePath);
// True when the file at `nativePath` was read or written here and has been written or replaced
// on disk since; false for a file this program never saw and for one that is gone or is no
// longer a file (the save fails on its own there).
bool ChangedSinceRemembered(const std::string& nativePath);
