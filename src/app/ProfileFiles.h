// The files the program keeps beside its settings file (the shortcut file, the user tools and
// the colour schemes): the folder they live in, and whole-file reads and atomic writes of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The folder of the settings file; start-up sets it. Empty: the current folder.
void SetProfileFolder(const std::string& folder);
const std::string& ProfileFolder();
// `name` in the profile's folder.
std::string ProfileFilePath(const std::string& name);

// The whole regular file; false when it cannot be read or holds more than `limit` bytes.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit);
// Writes a temporary beside `path` (making the missing folders first) and renames it over the
// file, so that a failed write leaves the old file as it was. False when anything failed.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
