// Start-up's first step: the answers that the layers above the object model give to the
// questions it declares (the open project, the application object, the object kinds of every
// subsystem, the renderer's purge when memory runs short). Every program calls it before it
// reads a file.
#pragma once

// Installs every answer; calling it again changes nothing.
void InstallEngineSeams();
