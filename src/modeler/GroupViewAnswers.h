// The modeler's answers to what a control-point group asks of the active view.
#pragma once

// Installs them; the shell's workspace does so when it is made.
void InstallModelerGroupViewSeam();
