// The program's own cursors of the views' command modes, drawn here.
#pragma once

#include <QCursor>

// Resource ids of the cursors.
constexpr int kCursorZoom = 151;
constexpr int kCursorMove = 153;
constexpr int kCursorTurn = 156;

// The cursor of the resource id; an id the program has no cursor for gives the arrow.
QCursor ProgramCursor(int id);
