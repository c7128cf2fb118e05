// Every view drawn again from scratch, and what it drew written down: what the views show after
// a run of partial redraws must equal this, so a test compares the window system's picture of a
// view with it.
#pragma once

#include <QString>

// Draws every visible view of every open document as a view of its size drawn for the first
// time (new buffers, the whole client dirty, no kept drawings), writes each picture to
// "<folder>/<prefix>-<n>.png" and answers one line per view:
// "view\t<title>\t<x> <y> <width> <height>\t<x> <y> <width> <height>\t<file>", the view and
// the part of it no other window covers, in screen coordinates.
QString RedrawEveryViewFromScratch(const QString& folder, const QString& prefix);
