// The vocabulary of the tagged stream: the section headers and labels with their numbers, the
// lookups between names and numbers, and the keyword records that readers and writers pass.
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <span>

struct KeywordEntry {
    std::int32_t id;
    const char* name;
};

// The whole tables, sorted by name without regard to case.
std::span<const KeywordEntry> HeaderTable();
std::span<const KeywordEntry> LabelTable();

// Binary search of `table` between entries lo and hi (inclusive) by name, ignoring case; the
// table is sorted by name the same way. -1 when the name is absent, null or empty.
std::int32_t FindKeyword(const String& name, int lo, int hi, const KeywordEntry* table);

// -1 when the table holds no such name.
std::int32_t LabelId(const String& name);
std::int32_t HeaderId(const String& name);

// The keyword's name; an unknown id gives "LabelNotFound:" or "HeaderNotFound:" and the id.
void LabelName(std::int32_t id, String& name);
void HeaderName(std::int32_t id, String& name);

// Header ids that the stream itself writes.
constexpr std::int32_t kHeaderIcon = 26;
constexpr std::int32_t kHeaderEndIcon = 27;

// A section header: built from an id by writers, filled by readers.
class Header {
public:
    Header() = default;
    explicit Header(std::int32_t headerId);

    std::int32_t id = -1;
    String name;
};

// A label: built from an id by writers, filled by readers.
class Label {
public:
    Label() = default;
    explicit Label(std::int32_t labelId);

    std::int32_t id = -1;
    String name;
};
