// The settings that camera and light definitions keep in their sections as words and numbers:
// a table for each kind, read and written by the same code.
#pragma once

#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"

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
