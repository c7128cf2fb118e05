// The recent-project entries of the Project menu: the item of the first command stands for the
// whole list, and each time the menu opens one item per listed project follows it.
#pragma once

#include <QString>

#include <functional>

class CMDIFrameWnd;
class RecentFileList;

// The menu text of entry `index`: its number as the mnemonic, then the shortened path.
QString RecentProjectItemText(const RecentFileList& list, int index);

// In every menu of the frame's bar, keeps the items after the first command's item in step with
// the list that `list` answers (null or empty: none); choosing one calls `open` with its command.
void AttachRecentProjectMenu(CMDIFrameWnd& frame, std::function<RecentFileList*()> list,
                             std::function<void(int command)> open);
