// Reading past the rotoscope block of the older version's segment files.
#include "images/OldRotoscopeBlock.h"

#include "foundation/VeskStream.h"

namespace {

constexpr int kOldRotoscopeEntries = 6;

} // namespace

int ReadOldRotoscopeBlock(VeskStream& stream) {
    String line;
    if (!stream.ReadLine(line))
        return 0;
    if (line.Equals("NOROTOSCOPES"))
        return 1;
    for (int i = 0; i < kOldRotoscopeEntries; ++i) {
        if (!ReadOldRotoscopeEntry(stream))
            return 0;
    }
    return 1;
}

int ReadOldRotoscopeEntry(VeskStream& stream) {
    String line;
    if (!stream.ReadLine(line))
        return 0;
    if (line.Equals("norotoscope"))
        return 1;
    // The image's placement and its image sequence.
    return stream.ReadLine(line) && stream.ReadLine(line) ? 1 : 0;
}
