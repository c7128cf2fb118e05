// The state report's lines of the objects placed in choreographies.
#pragma once

#include "StateReport.h"

// For an object placed in a choreography, "<chor>/<object> position = x y z": where the
// origin of the object's own frame is at the report's frame, after its actions.
void PlacedObjectLines(const VeskObject& object, const PrintOptions& options, std::string& text);
