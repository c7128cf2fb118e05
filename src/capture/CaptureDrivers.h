// The fixed table of capture readers by "Capture Driver" name. Each reader runs its whole loop
// inside its operation, lets go of its device and returns how the capture ended, for the capture
// control to tell; a reader fills its own entry.
#pragma once

#include "capture/CaptureEnd.h"
#include "foundation/String.h"

class Figure;

struct CaptureDriverEntry {
    const char* name;
    // A sequence from the model name, or (the constraints reader) from the figure itself.
    CaptureEnd (*captureSequence)(const String& modelName);
    CaptureEnd (*captureFigureSequence)(Figure* figure);
    // One frame from the model name; null: the reader has no single frame.
    CaptureEnd (*captureSingleFrame)(const String& modelName);
};

// The entry of that name (ignoring case), or null.
CaptureDriverEntry* FindCaptureDriver(const String& name);
