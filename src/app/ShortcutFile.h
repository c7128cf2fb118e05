// The keyboard shortcut file: "MACR", a 16-bit version 1, then the accelerator records as an
// archived array (a 16-bit count, or 0xFFFF and a 32-bit count), each record six bytes: the
// flags, a pad byte, the 16-bit virtual-key code and the 16-bit command. Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Flag bits of a record.
constexpr std::uint8_t kShortcutVirtualKey = 0x01; // the key is a virtual-key code, not a character
constexpr std::uint8_t kShortcutShift = 0x04;
constexpr std::uint8_t kShortcutControl = 0x08;
constexpr std::uint8_t kShortcutAlt = 0x10;

struct ShortcutRecord {
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;
    bool operator==(const ShortcutRecord&) const = default;
};

// The file's name in the profile's folder, after the program's name.
constexpr const char* kShortcutFileName = "vesk.MAC";

// The records of a file's bytes; false, leaving `records` alone, for another magic or version,
// or a count that the bytes left cannot hold.
bool DecodeShortcutFile(const std::uint8_t* data, std::size_t size,
                        std::vector<ShortcutRecord>& records);
std::vector<std::uint8_t> EncodeShortcutFile(const std::vector<ShortcutRecord>& records);

// The file at `path`; false when it is missing, unreadable or rejected.
bool ReadShortcutFile(const std::string& path, std::vector<ShortcutRecord>& records);
// False when it could not be written; the old file then stays.
bool WriteShortcutFile(const std::string& path, const std::vector<ShortcutRecord>& records);
