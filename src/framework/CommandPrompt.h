// The string table's texts of a command, "prompt\nshort name": the prompt the status bar shows
// while the command is pointed at, and the short name its tool tip starts with.
#pragma once

#include <string>

// The part before the first "\n"; empty when the table has no text for the command.
std::string CommandPromptText(int id);
// The part after the first "\n"; empty when there is none.
std::string CommandShortName(int id);
