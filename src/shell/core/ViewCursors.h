// The program's own cursors of the views' command modes, drawn here.
#pragma once

#include <QCursor>

// Resource ids of the cursors.
constexpr int kCursorZoom = 151;
constexpr int kCursorMove = 153;
constexpr int kCursorTurn = 156;
// The handles' cursors: rotate, scale, translate, free rotate, roll and pivot.
constexpr int kCursorRotateHandle = 173;
constexpr int kCursorScaleHandle = 175;
constexpr int kCursorTranslateHandle = 177;
constexpr int kCursorFreeRotateHandle = 255;
constexpr int kCursorRollHandle = 256;
// The channel key group's pivot handle.
constexpr int kCursorPivotHandle = 166;
// The editors' command modes: adding points or bones, grouping, the lasso, rendering a region and
// picking a constraint's target.
constexpr int kCursorAdd = 163;
constexpr int kCursorGroup = 169;
constexpr int kCursorLasso = 203;
constexpr int kCursorRender = 254;
constexpr int kCursorPickTarget = 1408;
// A choreography's path being drawn.
constexpr int kCursorCreatePath = 235;
// An action's stride length being marked.
constexpr int kCursorStrideLength = 182;

// The cursor of the resource id; an id the program has no cursor for gives the arrow.
QCursor ProgramCursor(int id);
