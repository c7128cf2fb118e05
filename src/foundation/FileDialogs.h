// The open-file dialog as the program's code asks for it, through the host services.
#pragma once

#include "foundation/String.h"

// `filter` holds "Text|pattern|...||" pairs. `name` is the proposed name on entry and the chosen
// path on success; true when the user chose a file, false on Cancel (name unchanged).
bool RunOpenDialog(const String& title, const String& filter, String& name,
                   const String& defaultExtension);

// The open-file dialog with its title and filter taken from the string table. An empty `path`
// proposes the name chosen last in any dialog of this kind, which is remembered for the next one.
bool RunFileDialogById(int titleId, int filterId, String& path, const String& defaultExtension);
