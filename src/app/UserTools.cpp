// User tools and their archive.
#include "app/UserTools.h"

#include "app/ArchiveBytes.h"
#include "app/ProfileFiles.h"

#include <cstring>

namespace {

// Keeps the user tools in an archive whose first element names its class and whose later ones
// refer back to it, and splits a tool's argument text into words. Decoding and encoding must treat
// the fields in the same order, and the file functions only add whole-file reading and writing
// around them. Both the decoder and the splitter build their result in a local vector and swap it
// in at the end, so a failure leaves the caller's vector as it was.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kFirstClassReference = 0x8001;
constexpr std::uint16_t kSchema = 1;
constexpr const char* kClassName = "SECUserTool";
// The least a tool takes: its class reference, wait, four empty strings and show state.
constexpr std::size_t kSmallestTool = 2 + 4 + 4 + 4;
constexpr std::size_t kLargestToolsFile = 1 << 20;

// Only the first element may introduce the class, and each later one must be the back reference; a
// second introduction is refused.
bool ReadClassReference(ArchiveReader& reader, bool first) {
    std::uint16_t tag = 0;
    if (!reader.ReadU16(tag))
        return false;
    if (!first)
        return tag == kFirstClassReference;
    std::uint16_t schema = 0, length = 0;
    // Requiring the exact length, 11, also keeps the read below within the 16 bytes of `name`.
    if (tag != kNewClassTag || !reader.ReadU16(schema) || schema != kSchema ||
        !reader.ReadU16(length) || length != std::strlen(kClassName))
        return false;
    char name[16] = {};
    return reader.ReadBytes(name, length) && std::memcmp(name, kClassName, length) == 0;
}

bool ReadTool(ArchiveReader& reader, SECUserTool& tool) {
    return reader.ReadI32(tool.wait) && reader.ReadString(tool.menuText) &&
           reader.ReadString(tool.command) && reader.ReadString(tool.arguments) &&
           reader.ReadString(tool.initialDirectory) && reader.ReadI32(tool.showState);
}

} // namespace

bool DecodeUserTools(const std::uint8_t* data, std::size_t size, std::vector<SECUserTool>& tools) {
    ArchiveReader reader(data, size);
    std::uint32_t count = 0;
    // With 30 bytes left, 30 / 14 allows at most two tools, so the vector is never sized from an
    // impossible count.
    if (!reader.ReadCount(count) || count > reader.Left() / kSmallestTool)
        return false;
    std::vector<SECUserTool> read(count);
    // Tools beyond the menu's limit are parsed too, so a damaged twelfth tool still refuses the
    // whole archive.
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadClassReference(reader, i == 0) || !ReadTool(reader, read[i]))
            return false;
    // More would take command ids past the last one of the menu.
    if (read.size() > kMaxUserTools)
        read.resize(kMaxUserTools);
    tools.swap(read);
    return true;
}

// Writes as many tools as it is given; the limit of kMaxUserTools is applied on decoding. An empty
// list is just the count, with no class name.
std::vector<std::uint8_t> EncodeUserTools(const std::vector<SECUserTool>& tools) {
    ArchiveWriter writer;
    writer.WriteCount(static_cast<std::uint32_t>(tools.size()));
    bool first = true;
    for (const SECUserTool& tool : tools) {
        if (first) {
            writer.WriteU16(kNewClassTag);
            writer.WriteU16(kSchema);
            writer.WriteU16(static_cast<std::uint16_t>(std::strlen(kClassName)));
            writer.WriteBytes(kClassName, std::strlen(kClassName));
            first = false;
        } else {
            writer.WriteU16(kFirstClassReference);
        }
        writer.WriteI32(tool.wait);
        writer.WriteString(tool.menuText);
        writer.WriteString(tool.command);
        writer.WriteString(tool.arguments);
        writer.WriteString(tool.initialDirectory);
        writer.WriteI32(tool.showState);
    }
    return std::move(writer.Bytes());
}

bool ReadUserToolsFile(const std::string& path, std::vector<SECUserTool>& tools) {
    std::vector<std::uint8_t> bytes;
    return ReadWholeFile(path, bytes, kLargestToolsFile) &&
           DecodeUserTools(bytes.data(), bytes.size(), tools);
}

bool WriteUserToolsFile(const std::string& path, const std::vector<SECUserTool>& tools) {
    const std::vector<std::uint8_t> bytes = EncodeUserTools(tools);
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

bool SplitArguments(const std::string& text, std::vector<std::string>& arguments) {
    std::vector<std::string> split;
    std::string current;
    // Kept apart from `current` so that an empty quoted word still counts: a "b c"d '' splits into
    // a, b cd and an empty argument.
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                current += c;
        } else if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else if (c == '\\' && i + 1 < text.size() &&
                       std::strchr("\"\\$`", text[i + 1]) != nullptr) {
                // Stepping past the escaped character keeps an escaped quote from closing the
                // string.
                current += text[++i];
            } else {
                // A backslash before any other character stays in the text, as in a shell's double
                // quotes.
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                split.push_back(std::move(current));
            // The string may have just been moved from, so it is cleared before it collects the
            // next word.
            current.clear();
            inWord = false;
        } else {
            // Set before the character is examined, so that an opening quote alone starts a word.
            inWord = true;
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else
                current += c;
        }
    }
    if (quote)
        return false;
    if (inWord)
        split.push_back(std::move(current));
    arguments.swap(split);
    return true;
}
