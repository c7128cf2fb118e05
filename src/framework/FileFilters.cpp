// Reading the program's filter texts.
#include "framework/FileFilters.h"

#include <algorithm>

namespace {

// "*.*" matches every file where every name has an extension; here names without a dot are
// files too, and "*" is what matches them all.
constexpr const char* kAnyFile = "*.*";
constexpr const char* kAnyFileHere = "*";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::string token =
            filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (token.empty())
            break;
        tokens.push_back(token);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<FileFilterEntry> entries;
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2)
        entries.push_back({tokens[i], tokens[i + 1]});
    return entries;
}

std::string FileFilterLine(const FileFilterEntry& entry) {
    std::string description;
    for (char c : entry.description) {
        if (c == '\n' || c == '\r')
            continue;
        // Line breaks inside the parentheses left a space behind the opening one.
        if (c == ' ' && !description.empty() && description.back() == '(')
            continue;
        description += c;
    }
    ReplaceAll(description, kAnyFile, kAnyFileHere);
    std::string patterns = entry.patterns;
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    ReplaceAll(patterns, kAnyFile, kAnyFileHere);
    return description + " (" + patterns + ")";
}
