// The user tools in the main frame: "Tools.dat" read as the frame is made, the tools' entries
// at the end of the Tools menu each time it opens, and commands 45102-45110 that run them.
#pragma once

#include "app/UserTools.h"
#include "platform/ids/CommandIds.h"

#include <vector>

class CMainFrame;
class QMenu;

constexpr int kCommandLastUserTool = kCommandFirstUserTool + kMaxUserTools - 1;

// Reads the frame's user tools (a missing or refused file leaves none) and adds the menu
// handling and the commands.
void AttachUserTools(CMainFrame& frame);
// Puts the tools' entries at the end of the popup in place of the ones it had, with a separator
// before them; without tools no trailing separator is left.
void UpdateToolsMenu(QMenu& popup, const std::vector<SECUserTool>& tools);
// Runs tool `id` - 45102 of the frame's list, telling the user when it cannot start.
void OnUserTool(CMainFrame& frame, int id);
