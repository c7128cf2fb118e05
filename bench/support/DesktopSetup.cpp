// The benchmark programs of the shell's widgets and views start with the desktop program's
// editors installed, as the program installs them at start-up.
#include "desktop/DesktopEditors.h"

namespace {

const bool editorsReady = [] {
    InstallDesktopEditors();
    return true;
}();

} // namespace
