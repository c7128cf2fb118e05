// Free operations on file names held as String values (the members are declared in String.h).
#pragma once

#include "foundation/String.h"

// Where the file name starts in `path`'s own text (just after the last backslash, else the last
// slash, else the last colon); the whole text when there is no separator; null for a null path.
const char* FileNamePart(const String& path);
// Just after the last "." of the whole path; null when there is none.
const char* ExtensionPart(const String& path);

// A copy of the folder followed by the name, with a separator between them unless the folder is
// empty. A folder of this machine ("/home/...") gets a slash, any other folder a backslash.
String JoinPath(const String& folder, const String& name);

// A name given relative to the folder the program runs in, as a full path of this machine
// with its "." and ".." steps resolved; a full path, an empty one or one that cannot be placed
// stays as it is.
String FullPathFromWorkingFolder(const String& path);

// True for a path of this machine: one that begins with a single slash. Windows paths read from
// documents begin with a drive, two backslashes or a name.
bool IsMachinePath(const char* path);

// The name with the digits at the end of its base removed and its extension kept: Bone12 gives
// Bone, 12.mdl gives .mdl.
String StripTrailingDigits(const String& name);

// The file-name part of `path`, split at the last backslash, slash or colon, whichever comes
// last. Without a buffer: its length + 1. With one: copies it, cut to size - 1 characters, and
// answers 0.
int CopyFileNamePart(const char* path, char* buffer, int size);
