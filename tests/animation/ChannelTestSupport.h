// A small channel of three named slots for the tests of keyed values, with a section of its own.
#pragma once

#include "StreamText.h"
#include "animation/Channel.h"
#include "foundation/MemoryPool.h"
#include "foundation/MemoryStream.h"
#include "foundation/VeskStream.h"

#include <string>

// Supplies a channel with three slots and brackets the base class's saved data with a header and
// end header of its own. Reading mirrors this: the base class is offered an id first, and what it
// leaves is compared with those two.
class TestChannel : public Channel {
public:
    static constexpr std::int32_t kHeader = 452;
    static constexpr std::int32_t kEndHeader = 453;

    TestChannel() : Channel("Test", 3, kNames, kDefaults, SceneObjectAlloc, SceneObjectFree) {}

    bool Save(VeskStream& stream) override {
        stream.WriteHeader(Header(kHeader)).WriteLineEnd();
        Channel::Save(stream);
        stream.WriteHeader(Header(kEndHeader)).WriteLineEnd();
        return true;
    }
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override {
        if (Channel::ParseArg(stream, line, id) == kParseTaken)
            return kParseTaken;
        if (id == kHeader)
            return kParseTaken;
        // The end header closes the section; an unknown id goes back to the caller.
        return id == kEndHeader ? kParseEnd : kParseNotTaken;
    }

    // Entry i of both tables belongs to slot i, and their length must match the 3 given to the
    // constructor.
    static inline const String kNames[3] = {String("X"), String("Y"), String("Z")};
    static constexpr float kDefaults[3] = {0, 100, 5};
};
