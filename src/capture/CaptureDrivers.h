// The fixed table of capture readers by "Capture Driver" name. Each reader runs its whole loop
// inside its operation and answers non-zero on success; a reader fills its own entry.
#pragma once

#include "foundation/String.h"

class Figure;

struct CaptureDriverEntry {
    const char* name;
    // A sequence from the model name, or (the constraints reader) from the figure itself.
    int (*captureSequence)(const String& modelName);
    int (*captureFigureSequence)(Figure* figure);
    // One frame from the model name; null: the reader has no single frame.
    int (*captureSingleFrame)(const String& modelName);
};

// The entry of that name (ignoring case), or null.
CaptureDriverEntry* FindCaptureDriver(const String& name);
