// The state lines of channel items: "<path> = <value at the frame>".
#pragma once

#include "StateReport.h"

// For a channel item, wherever it lives: its value at the report's frame.
void ChannelItemLines(const VeskObject& object, const PrintOptions& options, std::string& text);
