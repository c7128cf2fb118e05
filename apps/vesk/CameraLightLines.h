// What each placed object of a choreography is at the report's frame: its kind, and the
// evaluated settings of cameras and lights.
#pragma once

#include "PrintOptions.h"

#include <string>

class VeskObject;

void CameraLightLines(const VeskObject& object, const PrintOptions& options, std::string& text);
