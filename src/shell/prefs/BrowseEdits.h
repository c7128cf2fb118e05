// Edits with a browse button: one picks a program file ("Select Program"; the "Programs" filter
// lists executable files, since programs here carry no extension), the other a folder
// ("Select Initial Directory"). The choice is written into the edit.
#pragma once

class QLineEdit;

void AttachBrowseFileEdit(QLineEdit& edit);
void AttachBrowseDirEdit(QLineEdit& edit);
