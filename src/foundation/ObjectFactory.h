// The object factory: what each section header of the tagged stream makes when the object
// reading the section does not take the header itself. Each subsystem adds its kinds through its
// registration function, which the application hands to AddObjectKinds at start-up (the object
// model knows none of the classes above it). Headers with no entry make nothing, and their
// sections are skipped.
#pragma once

#include "foundation/Keywords.h"

#include <cstdint>
#include <unordered_map>

class VeskObject;
class VeskStream;

// Answers the object for a section read by `reader`; null when none can be had.
using ObjectMaker = VeskObject* (*)(VeskObject& reader);

struct ObjectKind {
    ObjectMaker make = nullptr;
    // False: `make` makes a new object that the loader owns until it links it. True: `make`
    // finds an object that the reader already holds (a project's folders).
    bool existing = false;
};

struct ObjectForHeader {
    VeskObject* object = nullptr;
    bool isNew = false;
};

class ObjectRegistry {
public:
    void AddMaker(std::int32_t headerId, ObjectMaker make) { kinds_[headerId] = {make, false}; }
    void AddExisting(std::int32_t headerId, ObjectMaker find) { kinds_[headerId] = {find, true}; }
    // The entry of a header; an empty one when there is none.
    ObjectKind Find(std::int32_t headerId) const;
    // Replaces the entry of a header; an empty kind removes it.
    void Set(std::int32_t headerId, ObjectKind kind);

    ObjectForHeader ObjectFor(VeskObject& reader, std::int32_t headerId) const;

private:
    std::unordered_map<std::int32_t, ObjectKind> kinds_;
};

// The program's registry.
ObjectRegistry& TheObjectRegistry();

// Runs a subsystem's registration function on the program's registry; running one again
// changes nothing.
void AddObjectKinds(void (*registerKinds)(ObjectRegistry& registry));

// The "CHILD" and "SIBLING" wrappers: reads the next line of `stream`, the wrapped section's
// header, into `header` and answers its object; none when `reader` is in the binary encoding,
// when the stream has ended, or when the line is not a header line (it is consumed). The
// project's folders of the older layout are found as the layout placed them: "OBJECTS" and
// "ACTIONS" in the reader's parent, "MATERIALS" in the reader itself. Any other object is made
// for `holder`, the object the wrapper links it into (the reader for "CHILD", its parent for
// "SIBLING"), since makers tie what they make to the object that will hold it (a segment to
// its model).
ObjectForHeader ResolveWrappedHeader(VeskObject& reader, VeskObject& holder, VeskStream& stream,
                                     Header& header);
