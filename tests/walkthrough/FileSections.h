// The sections of a file the program saved, as a walk compares what it wrote with what it read.
#pragma once

#include <string>
#include <vector>

// Every `[NAME]` section of the text, each up to and with its `[ENDNAME]` line, in order.
inline std::vector<std::string> FileSections(const std::string& text, const std::string& name) {
    const std::string start = "[" + name + "]\r\n", end = "[END" + name + "]\r\n";
    std::vector<std::string> sections;
    for (auto at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        const auto ending = text.find(end, at);
        sections.push_back(text.substr(at, ending == std::string::npos ? std::string::npos
                                                                       : ending + end.size() - at));
    }
    return sections;
}
