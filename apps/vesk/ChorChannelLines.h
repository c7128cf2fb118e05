// The frame ranges of each chor channel, for the state report.
#pragma once

#include "StateReport.h"

void ChorChannelLines(const VeskObject& object, const PrintOptions& options, std::string& text);
