// Where a document window sits in the main frame's MDI area, as a project file's window record
// keeps it: the normal rectangle in MDI-area coordinates and how the window shows.
#pragma once

#include "app/WindowRecords.h"

#include <QRect>
#include <QSize>

#include <optional>

class QMdiArea;
class QMdiSubWindow;

// The frame's placement: flags 0, show command 1 normal, 2 minimized or 3 maximized, both points
// -1 (an MDI area has none), the normal rectangle with right and bottom one past the window.
WindowPlacementRecord ReadFramePlacement(const QMdiSubWindow& frame);
// The rectangle a stored placement gives in an area of that size: none for a rectangle of no
// area or one wholly outside the area (the window keeps its default place), else the rectangle
// moved, and cut where it is larger, to lie inside the area.
std::optional<QRect> PlacementRectInArea(const WindowPlacementRecord& placement, const QSize& area);
// Places the frame at the stored rectangle (as above) and shows it as the show command says.
void ApplyFramePlacement(QMdiSubWindow& frame, const WindowPlacementRecord& placement);

// A workbook shows every window filling its area, and records the one it shows as maximized.
// While a project's records are read, the window whose record says so is marked (a later one
// takes the mark); once all are read, the marked window comes to the front and loses the mark.
void MarkShownWhenSaved(QMdiSubWindow& frame, const WindowPlacementRecord& placement);
void ShowWindowShownWhenSaved(QMdiArea& area);
