// The state report's lines of the objects placed in choreographies.
#pragma once

#include "StateReport.h"

// A choreography is set to the report's frame and its placed objects updated, constraints and
// chains included. Then for an object placed in it, "<chor>/<object> position = x y z": where
// the origin of the object's own frame is; for each of its bones, "<chor>/<object>/<bone>
// pivot = x y z" and "... end = x y z" in world space.
void PlacedObjectLines(const VeskObject& object, const PrintOptions& options, std::string& text);
