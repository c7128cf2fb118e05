// Where the program's widgets lie on the screen, one line each, for tests that drive the
// program through the window system as a person does and must know where to click.
#pragma once

#include <QString>

// Every visible window, menu bar entry, open menu's item, tool button, tab, project tree item,
// view, manipulator handle, channel key, docking bar (by id; checked while it floats), dialog
// control, status pane, message box's text and shown tool tip's text (each where it lies):
// "kind\tkey\tx y width height\tflags\ttext", with screen coordinates and the flags "e" enabled,
// "c" checked, "a" active, "s" selected, "f" focused.
QString WidgetGeometry();
