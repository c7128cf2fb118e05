// The sections of camera and light definitions: the settings they keep as words and numbers,
// a table for each kind, and the lines around them, read and written by the same code.
#pragma once

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "model/BoneCache.h"

#include <array>
#include <cstdint>
#include <span>

// A type and the word its section names it by. In a table the last entry stands for any type or
// word the others do not name.
struct TypeWord {
    std::int32_t type;
    const char* word;
};

inline const char* WordOfType(std::span<const TypeWord> words, std::int32_t type) {
    for (const TypeWord& entry : words.first(words.size() - 1))
        if (entry.type == type)
            return entry.word;
    return words.back().word;
}

inline std::int32_t TypeOfWord(std::span<const TypeWord> words, const String& word) {
    for (const TypeWord& entry : words.first(words.size() - 1))
        if (word.Equals(entry.word))
            return entry.type;
    return words.back().type;
}

// The rest of the line: a name or a word.
inline String ReadRestOfLine(MemoryStream& line) {
    String text("");
    line.ReadLine(text);
    return text;
}

// A number the definition keeps in `member`; its section holds it times `fileScale`.
template <class Cache> struct NumberSetting {
    std::int32_t label;
    float Cache::*member;
    float fileScale = 1;
};

template <class Cache>
void WriteNumberSettings(VeskStream& stream, const Cache& cache,
                         std::span<const NumberSetting<Cache>> settings) {
    for (const NumberSetting<Cache>& setting : settings)
        stream.WriteLabel(Label(setting.label))
            .WriteFloat(cache.*setting.member * setting.fileScale)
            .WriteNewline();
}

// True when `id` is the label of one of the settings, read from `values`.
template <class Cache>
bool ReadNumberSetting(VeskStream& values, Cache& cache,
                       std::span<const NumberSetting<Cache>> settings, std::int32_t id) {
    for (const NumberSetting<Cache>& setting : settings) {
        if (setting.label == id) {
            float value = 0;
            values.ReadFloat(value);
            cache.*setting.member = value / setting.fileScale;
            return true;
        }
    }
    return false;
}

// A camera's or light's definition section: the header, "Name", "Type" as a word, the kind's own
// lines, its numbers, the bone's lines and the closing header.
template <class Cache> struct DefinitionSection {
    std::int32_t header;
    std::int32_t endHeader;
    std::span<const TypeWord> types;
    std::span<const NumberSetting<Cache>> numbers;
    // The closing header's line end is written in binary files too.
    bool endLineInBinary = false;
};

// Writes the section, the kind's own lines by `writeOwnLines(stream)`; false when the bone's
// lines failed.
template <class Cache, class WriteOwnLines>
bool SaveDefinitionSection(VeskStream& stream, const DefinitionSection<Cache>& section,
                           Cache& cache, std::int32_t type, WriteOwnLines writeOwnLines) {
    stream.WriteHeader(Header(section.header)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(cache.GetName()).WriteLineEnd();
    stream.WriteLabel(Label(kLabelType))
        .WriteString(WordOfType(section.types, type))
        .WriteLineEnd();
    writeOwnLines(stream);
    WriteNumberSettings<Cache>(stream, cache, section.numbers);
    const bool saved = cache.BoneCache::Save(stream);
    stream.WriteHeader(Header(section.endHeader));
    if (section.endLineInBinary)
        stream.WriteLineEnd();
    else
        stream.WriteNewline();
    return saved;
}

// Takes a line of the section, the kind's own by `parseOwnLine(values, id)` (true when taken)
// and any other the bone's; kParseEnd for the closing header, once the definition's box is
// worked out again from what was read (the file's "Bounds" is written, never read).
template <class Cache, class Type, class ParseOwnLine>
int ParseDefinitionSection(const DefinitionSection<Cache>& section, Cache& cache, Type& type,
                           VeskStream& stream, MemoryStream& line, std::int32_t id,
                           ParseOwnLine parseOwnLine) {
    VeskStream& values = line;
    if (ReadNumberSetting<Cache>(values, cache, section.numbers, id))
        return kParseTaken;
    if (id == kLabelName) {
        cache.SetName(ReadRestOfLine(line));
        return kParseTaken;
    }
    if (id == kLabelType) {
        type = static_cast<Type>(TypeOfWord(section.types, ReadRestOfLine(line)));
        return kParseTaken;
    }
    if (id == section.endHeader) {
        cache.Recompute();
        return kParseEnd;
    }
    if (parseOwnLine(values, id))
        return kParseTaken;
    return cache.BoneCache::ParseArg(stream, line, id) == kParseTaken ? kParseTaken
                                                                      : kParseNotTaken;
}

// A line's four colour bytes.
inline std::array<std::uint8_t, 4> ReadColorBytes(VeskStream& values) {
    std::array<std::uint8_t, 4> bytes{};
    values.ReadBytes4(bytes);
    return bytes;
}
