// The program's accelerator tables by resource id.
#include "framework/Accelerators.h"
#include "platform/ids/CommandIds.h"

#include <Qt>

namespace {

constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
constexpr int kPad = Qt::KeypadModifier;

// The default keys of the main window and its views.
const AcceleratorTemplate& MainFrameAccelerators() {
    static const AcceleratorTemplate table = {
        {Qt::Key_N, kCtrl, kCommandFileNew},
        {Qt::Key_O, kCtrl, kCommandFileOpen},
        {Qt::Key_S, kCtrl, kCommandSaveProject},
        {Qt::Key_X, kCtrl, kCommandCut},
        {Qt::Key_C, kCtrl, kCommandCopy},
        {Qt::Key_V, kCtrl, kCommandPaste},
        {Qt::Key_Insert, kCtrl, kCommandCopy},
        {Qt::Key_Delete, kShift, kCommandCut},
        {Qt::Key_Insert, kShift, kCommandPaste},
        // The model views' Lathe, Extrude Mode and Flip Normals.
        {Qt::Key_L, 0, kCommandLathe},
        {Qt::Key_E, 0, kCommandExtrudeMode},
        {Qt::Key_F, 0, kCommandFlipNormals},
        {Qt::Key_Z, kCtrl, kCommandUndo},
        {Qt::Key_Y, kCtrl, kCommandRedo},
        {Qt::Key_Backspace, kAlt, kCommandUndo},
        {Qt::Key_U, 0, kCommandUndo},
        {Qt::Key_Insert, kAlt, kCommandRedo},
        {Qt::Key_F1, kShift, kCommandContextHelp},
        {Qt::Key_Escape, 0, kCommandEditMode},
        {Qt::Key_M, 0, kCommandMove},
        {Qt::Key_Z, 0, kCommandZoom},
        {Qt::Key_Z, kShift, kCommandZoom},
        {Qt::Key_Z, kShift | kCtrl, kCommandZoom},
        {Qt::Key_T, 0, kCommandTurn},
        // One key only: the toolkit finds Shift+3 under "#" as well, and runs neither of two
        // bindings that a key press matches.
        {Qt::Key_3, kShift, kCommandToggleGrid},
        {Qt::Key_1, kShift, kCommandNormals},
        {Qt::Key_Space, 0, kCommandRedraw},
        {Qt::Key_Space, kShift, kCommandRedraw},
        {Qt::Key_Space, kCtrl, kCommandRedraw},
        {Qt::Key_2, kPad, kCommandFrontView},
        {Qt::Key_8, kPad, kCommandBackView},
        {Qt::Key_4, kPad, kCommandLeftView},
        {Qt::Key_6, kPad, kCommandRightView},
        {Qt::Key_5, kPad, kCommandTopView},
        {Qt::Key_0, kPad, kCommandBottomView},
        {Qt::Key_7, kPad, kCommandBirdsEyeView},
        // The choreography views' camera and light cycling.
        {Qt::Key_1, kPad, 30000},
        {Qt::Key_3, kPad, 30100},
        {Qt::Key_F, kCtrl, kCommandEditFrameNumber},
        {Qt::Key_Up, 0, kCommandMoveUp},
        {Qt::Key_Down, 0, kCommandMoveDown},
        {Qt::Key_Left, 0, kCommandMoveLeft},
        {Qt::Key_Right, 0, kCommandMoveRight},
        {Qt::Key_Up, kShift, kCommandMoveUp},
        {Qt::Key_Down, kShift, kCommandMoveDown},
        {Qt::Key_Left, kShift, kCommandMoveLeft},
        {Qt::Key_Right, kShift, kCommandMoveRight},
        {Qt::Key_Q, 0, kCommandRenderMode},
        {Qt::Key_Q, kShift, kCommandProgressiveRenderMode},
        {Qt::Key_N, 0, kCommandTranslateMode},
        {Qt::Key_S, 0, kCommandScaleMode},
        {Qt::Key_R, 0, kCommandRotateMode},
        {Qt::Key_F5, 0, kCommandModelingMode},
        {Qt::Key_F6, 0, kCommandBonesMode},
        {Qt::Key_F7, 0, kCommandMuscleMode},
        {Qt::Key_F8, 0, kCommandSkeletalMode},
        {Qt::Key_F9, 0, kCommandDirectingMode},
        // The model views' selection; Enter and Tab, which the panels' fields need, are the
        // model views' own keys.
        {Qt::Key_G, 0, kCommandGroupMode},
        {Qt::Key_A, kCtrl, kCommandSelectAll},
        {Qt::Key_Period, 0, kCommandComplementAll},
        {Qt::Key_Apostrophe, 0, kCommandSnapGroupToGrid},
        {Qt::Key_Comma, 0, kCommandComplementSpline},
        {Qt::Key_BracketRight, 0, kCommandNextObject},
        {Qt::Key_BracketLeft, 0, kCommandPreviousObject},
        // The model views' spline edits; the Delete key is the model views' own, as the tree,
        // the library windows and the channel item lists take it for themselves.
        {Qt::Key_A, 0, kCommandAddMode},
        {Qt::Key_A, kShift, kCommandAddLockMode},
        {Qt::Key_Y, 0, kCommandInsert},
        {Qt::Key_K, 0, kCommandBreak},
        {Qt::Key_K, kShift, kCommandDetachPoint},
        {Qt::Key_D, 0, kCommandDelete},
        // The model views' hiding, lasso and draw modes; with Shift a draw mode reaches the
        // whole bone subtree (the views read Shift themselves).
        {Qt::Key_H, 0, kCommandHide},
        {Qt::Key_H, kShift, kCommandHideMore},
        {Qt::Key_G, kShift, kCommandLassoMode},
        {Qt::Key_B, 0, kCommandBoundMode},
        {Qt::Key_B, kShift, kCommandBoundMode},
        {Qt::Key_V, 0, kCommandVectorMode},
        {Qt::Key_V, kShift, kCommandVectorMode},
        {Qt::Key_C, 0, kCommandCurvedMode},
        {Qt::Key_C, kShift, kCommandCurvedMode},
        {Qt::Key_W, 0, kCommandToggleWireframe},
        {Qt::Key_W, kShift, kCommandToggleWireframe},
        {Qt::Key_X, 0, kCommandToggleShading},
        {Qt::Key_X, kShift, kCommandToggleShading},
        {Qt::Key_I, 0, kCommandInvisibleMode},
        {Qt::Key_I, kShift, kCommandInvisibleMode},
    };
    return table;
}

} // namespace

const AcceleratorTemplate* FindAcceleratorResource(int id) {
    return id == kMainFrameResource ? &MainFrameAccelerators() : nullptr;
}
