// The colour scheme belongs to the shell, above the renderer: the shell installs at start-up
// how render contexts read the scheme's "Background" colour.
#pragma once

#include "render/FrameBuffer.h"

using SchemeBackgroundQuery = ColorBytes (*)();

// Installs the query; null removes it.
void InstallSchemeBackground(SchemeBackgroundQuery query);
// The scheme's background, or black with opacity 0 when nothing is installed.
ColorBytes SchemeBackgroundColor();
