// The frame a view lies in and the title a user reads on it, the same for every report that
// names views.
#pragma once

#include <QString>

class QMdiSubWindow;
class QWidget;

// The workbook frame around the view, also where it lies deeper, as a channel window's graph
// does in the frame's splitter; null for a view in a window of its own.
QMdiSubWindow* FrameAround(const QWidget& view);
// The frame's title, or that of the view's own window.
QString ViewTitle(const QWidget& view);
