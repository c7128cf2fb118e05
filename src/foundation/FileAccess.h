// File access for the readers and writers: low-level handles, buffered text files, existence
// tests, folder creation. Every operation takes the program's own form of a path (a Windows path
// read from a document, or a path of this machine) and opens it through NativePath.
//
// Failures are reported only through the results (-1, null, false); callers show their own
// message. No operation changes the process's current folder.
#pragma once

#include "foundation/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The path to hand to the operating system for `path`:
// - backslashes become slashes;
// - a drive ("C:\Models\Head.mdl", "C:Head.mdl") means nothing here: the drive is dropped and the
//   rest taken from the root ("/Models/Head.mdl", "/Head.mdl"), which normally does not exist, so
//   the opener falls back to Locate File;
// - every component that does not exist with its exact case is looked up ignoring case in its
//   folder (the first match in name order when several differ only by case); from the first
//   component found in neither way on, the rest is kept as written.
// A relative path stays relative to the current folder. Null or empty gives an empty text.
String NativePath(const String& path);

// Open flags of OpenFileHandle; combine one access mode with kFileCreate and kFileTruncate.
enum FileOpenFlags : int {
    kFileRead = 0x0,
    kFileWrite = 0x1,
    kFileReadWrite = 0x2,
    kFileCreate = 0x100,   // create a missing file (writable by its owner)
    kFileTruncate = 0x200, // empty an existing file
};

enum SeekOrigin : int {
    kSeekStart = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2,
};

// A handle, or -1 on failure. Reading takes regular files only: a named pipe, a device or a
// folder fails at once, without waiting for a writer.
int OpenFileHandle(const String& name, int flags);
// A new, empty file beside `target` (a native path) under a name of its own, open for writing,
// with the target's permissions when it exists; saves write there and rename it over the target.
// Its handle, or -1 when the folder does not take one.
int CreateTemporaryBeside(const std::string& target, std::string& temporary);
void CloseFileHandle(int handle);
// Reads up to count bytes (fewer only at the end of the file); the number read, 0 at the end,
// -1 on failure.
std::int64_t ReadFileHandle(int handle, void* buffer, std::size_t count);
// Writes all count bytes; count, or -1 on failure.
std::int64_t WriteFileHandle(int handle, const void* buffer, std::size_t count);
// The new position, -1 on failure.
std::int64_t SeekFileHandle(int handle, std::int64_t offset, SeekOrigin origin);

// Copies count bytes from source to destination; the areas may overlap. Answers count.
std::size_t CopyBytes(const void* source, void* destination, std::size_t count);

// A buffered file opened with a runtime-library mode text ("r", "wb", ...); null on failure.
// Reading takes regular files only, as OpenFileHandle.
std::FILE* OpenStdioFile(const String& name, const char* mode);
// Whether the file is open for writing anywhere else, by this program or another, so that its
// end may not be its end yet. False when that cannot be told: a file of another user, or a file
// system without leases.
bool IsFileBeingWritten(std::FILE* file);
// The next line of `file` into `line`, whatever its length, without its "\n" or "\r\n".
// False at the end of the file or on a read error (`line` is then left as it was).
bool ReadTextLine(String& line, std::FILE* file);

// False on failure or for a null name.
bool DeleteFileByName(const String& name);

// True when anything of that name exists; a folder counts.
bool FileExists(const String& name);
// True when the path names an existing folder.
bool FolderExists(const String& path);
// True when both names lead to one existing file, however each is spelt ("./", "../", case,
// links): the same device and file number.
bool IsSameFile(const String& a, const String& b);
// Makes sure that every folder on the path of the file `path` exists, creating the missing
// ones; the file name itself is never created. Both separators separate folders. False when a
// folder could not be made.
bool MakeDirectories(const String& path);
