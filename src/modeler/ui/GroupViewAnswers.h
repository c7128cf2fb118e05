// The modeler's answers to what a control-point group asks of the active view.
#pragma once

// Installs them; the desktop program does so at start-up.
void InstallModelerGroupViewSeam();
