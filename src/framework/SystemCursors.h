// The system's cursors by the ids the program names them with, as the toolkit's shapes.
#pragma once

#include <Qt>

// Ids of the system cursors.
constexpr int kSystemCursorArrow = 32512;
constexpr int kSystemCursorIBeam = 32513;
constexpr int kSystemCursorWait = 32514;
constexpr int kSystemCursorCross = 32515;
constexpr int kSystemCursorUpArrow = 32516;
constexpr int kSystemCursorSizeNWSE = 32642;
constexpr int kSystemCursorSizeNESW = 32643;
constexpr int kSystemCursorSizeWE = 32644;
constexpr int kSystemCursorSizeNS = 32645;
constexpr int kSystemCursorSizeAll = 32646;
constexpr int kSystemCursorNo = 32648;
constexpr int kSystemCursorHand = 32649;
constexpr int kSystemCursorAppStarting = 32650;
constexpr int kSystemCursorHelp = 32651;

// An id the system does not know gives the arrow.
Qt::CursorShape SystemCursorShape(int id);
