// Sections of a file that its reader could make nothing of, kept as the file held them and
// written back in their place, so that a save loses none of what the file said.
#pragma once

#include <cstdint>
#include <string>

class VeskObject;
class VeskStream;

// A bit of VeskObject's flags word: the object was dropped while read because the file its
// section refers to could not be read. Its section is kept as written (KeepSectionInPlace), so
// that the work comes back once the file does.
constexpr std::uint32_t kReferenceUnread = 0x200;

// True when `section`, the text of a section opened by the header `headerName`, ends with its
// closing header: a section cut short by the end of its file would, written back, take in
// whatever follows it.
bool EndsWithClosingHeader(const std::string& section, const char* headerName);
// Keeps `section` to be written back in `holder`'s section where `child` stands now among its
// children (at the end when `child` is null or not one of them).
void KeepSectionInPlace(const VeskObject& holder, const VeskObject* child, std::string section);
// Every child's section of `holder` in child order, each kept section in its place. False when
// a child answered false; the others are written all the same.
bool SaveChildrenInPlace(VeskObject& holder, VeskStream& stream);
// Lets go of what was kept for `holder`, which is going.
void ForgetKeptSections(const VeskObject& holder);
