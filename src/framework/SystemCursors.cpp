// The system's cursors as the toolkit's shapes.
#include "framework/SystemCursors.h"

// Turns a cursor id into the toolkit's shape by one switch that keeps no state. The arrow's own
// id, 32512, has no case: it reaches the default along with unknown ids such as 1, so a caller
// can't tell the two apart from the result.
Qt::CursorShape SystemCursorShape(int id) {
    switch (id) {
    case kSystemCursorIBeam:
        return Qt::IBeamCursor;
    case kSystemCursorWait:
        return Qt::WaitCursor;
    case kSystemCursorCross:
        return Qt::CrossCursor;
    case kSystemCursorUpArrow:
        return Qt::UpArrowCursor;
    // The diagonals are easily swapped: FDiag runs from top left to bottom right, BDiag from
    // bottom left to top right.
    case kSystemCursorSizeNWSE:
        return Qt::SizeFDiagCursor;
    case kSystemCursorSizeNESW:
        return Qt::SizeBDiagCursor;
    case kSystemCursorSizeWE:
        return Qt::SizeHorCursor;
    case kSystemCursorSizeNS:
        return Qt::SizeVerCursor;
    case kSystemCursorSizeAll:
        return Qt::SizeAllCursor;
    case kSystemCursorNo:
        return Qt::ForbiddenCursor;
    case kSystemCursorHand:
        return Qt::PointingHandCursor;
    case kSystemCursorAppStarting:
        return Qt::BusyCursor;
    case kSystemCursorHelp:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}
