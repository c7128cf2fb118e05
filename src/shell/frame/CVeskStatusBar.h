// The main status bar: each pane drawn by the program, so that a pane can carry an icon, its
// own colours and an alignment.
#pragma once

#include "framework/CStatusBar.h"

class CVeskStatusBar : public CStatusBar {
public:
    using CStatusBar::CStatusBar;

protected:
    void DrawItem(QPainter& painter, int index, QRect rect) override;
};
