// The desktop program's editors, added to the shell at start-up: their document templates,
// menus, dialogs and icons, the manipulators that views put on selected objects, and their
// answers to the workspace. The shell reaches the editors only through what is installed here.
#pragma once

// Installs every editor once; later calls do nothing. Call before the application object
// starts (COstrelApp::InitInstance registers the templates installed here).
void InstallDesktopEditors();
