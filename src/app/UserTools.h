// The user tools of the Tools menu: their records, the "Tools.dat" archive that keeps them, and
// the splitting of a tool's arguments into an argument vector.
//
// "Tools.dat" is the framework's object archive of an array: the count (16-bit, or 0xFFFF and a
// 32-bit count), then each tool's class reference (the first the new-class tag 0xFFFF, schema 1,
// the 16-bit length 11 and "SECUserTool"; later ones the reference 0x8001) and its fields: wait
// (32-bit), menu text, command, arguments, initial directory (archived strings), show state
// (32-bit). Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SECUserTool {
    std::int32_t wait = 1; // non-zero: the command waits for the program to end
    std::string menuText = "(new tool)";
    std::string command;
    std::string arguments;
    std::string initialDirectory; // empty: the program starts in the program's own folder
    std::int32_t showState = 1;   // kept and written; windows here show as their program says
    bool operator==(const SECUserTool&) const = default;
};

// The Tools menu offers commands 45102-45110, one per tool.
constexpr int kMaxUserTools = 9;
constexpr const char* kUserToolsFileName = "Tools.dat";

// The tools of an archive's bytes, at most kMaxUserTools of them; false, leaving `tools` alone,
// for another class or schema, a count the bytes left cannot hold, or bytes cut short.
bool DecodeUserTools(const std::uint8_t* data, std::size_t size, std::vector<SECUserTool>& tools);
std::vector<std::uint8_t> EncodeUserTools(const std::vector<SECUserTool>& tools);

// The file at `path`; false when it is missing, unreadable or refused.
bool ReadUserToolsFile(const std::string& path, std::vector<SECUserTool>& tools);
// False when it could not be written; the old file then stays.
bool WriteUserToolsFile(const std::string& path, const std::vector<SECUserTool>& tools);

// The arguments split as a shell would quote them (blanks separate; single quotes keep
// everything; double quotes keep everything but a backslash before " \ $ `; a backslash outside
// quotes keeps the next character), without running a shell. False for an unterminated quote.
bool SplitArguments(const std::string& text, std::vector<std::string>& arguments);
