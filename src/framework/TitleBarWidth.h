// The width a top-level window needs for the window manager to show its title whole.
#pragma once

#include <QString>

class QMessageBox;

// The title in the title bars' font, bold as most window managers draw it, with room for the
// window's icon and three frame buttons, each a square as high as a title bar.
int TitleBarWidth(const QString& title);

// Makes the box at least TitleBarWidth of its title wide; its text and buttons keep their
// places in it.
void WidenToTitle(QMessageBox& box);
