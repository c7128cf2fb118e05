// The state lines of muscle channels: every one of their nine items, keyed or not.
#pragma once

#include "StateReport.h"

// For a muscle channel: "<path>/<item> = <value at the frame>" for each item in slot order.
void MuscleChannelLines(const VeskObject& object, const PrintOptions& options, std::string& text);
