// The frame a view lies in and the title a user reads on it, the same for every report that
// names views.
#pragma once

#include <QString>

#include <vector>

class CVeskView;
class QMdiSubWindow;
class QWidget;

// The workbook frame around the view, also where it lies deeper, as a channel window's graph
// does in the frame's splitter; null for a view in a window of its own.
QMdiSubWindow* FrameAround(const QWidget& view);
// The frame's title, or that of the view's own window.
QString ViewTitle(const QWidget& view);
// Every view of every open document whose window is shown with a size, document by document.
std::vector<CVeskView*> ShownViews();
// "<title>\t<x> <y> <width> <height>\t<x> <y> <width> <height>": the view's title, its window and
// the part of it no other window covers, in screen coordinates.
QString ViewPlace(const QWidget& view);
