// The decal fixtures' entry that fits no patch of their box: a save leaves it out.
#pragma once

#include <string>

// The text as a save writes it: without the three-sided entry "2 8 4 2" of a stamp that also
// holds one other entry, which fits no patch of the box (no file names a patch that is not
// there). The text as it is when it holds no such entry.
inline std::string WithoutUnplacedEntry(std::string text) {
    const std::string data = "PatchesHit=2\r\n2 8 4 2\r\n";
    const std::size_t at = text.find(data);
    if (at == std::string::npos)
        return text;
    std::size_t end = at + data.size();
    for (int line = 0; line < 4; ++line)
        end = text.find("\r\n", end) + 2;
    return text.replace(at, end - at, "PatchesHit=1\r\n");
}
