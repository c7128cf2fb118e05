// The colour scheme belongs to the shell, above the display lists: the shell installs how a
// list reads the size of the scheme's "Control Points" item.
#pragma once

using ControlPointSizeQuery = int (*)();

// Installs the query; null removes it.
void InstallControlPointSizeQuery(ControlPointSizeQuery query);
// The size, or 1 (the scheme's default) when nothing is installed.
int ControlPointMarkerSize();
