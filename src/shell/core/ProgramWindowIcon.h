// The program's icon as the window system shows it on every window of the program, the document
// windows' captions among them.
#pragma once

#include <QIcon>

// The program's own 32 by 32 icon, its masked pixels clear.
QIcon ProgramWindowIcon();
