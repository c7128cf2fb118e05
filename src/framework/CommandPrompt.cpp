// The two texts of a command's string.
#include "framework/CommandPrompt.h"

#include "platform/StringTable.h"

// Splits a command's string at its first newline: "Open a file\nOpen" gives the prompt "Open a
// file" and the short name "Open". Without a newline, the short name is empty.
std::string CommandPromptText(int id) {
    const char* text = FindStringText(id);
    if (!text)
        return {};
    const std::string whole(text);
    return whole.substr(0, whole.find('\n'));
}

std::string CommandShortName(int id) {
    const char* text = FindStringText(id);
    if (!text)
        return {};
    const std::string whole(text);
    const std::size_t newline = whole.find('\n');
    return newline == std::string::npos ? std::string() : whole.substr(newline + 1);
}
