// The program's accelerator tables by resource id.
#include "framework/Accelerators.h"
#include "shell/core/CommandIds.h"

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
        {Qt::Key_L, 0, 32782},
        {Qt::Key_E, 0, 32806},
        {Qt::Key_F, 0, 32941},
        {Qt::Key_Z, kCtrl, kCommandUndo},
        {Qt::Key_Y, kCtrl, kCommandRedo},
        {Qt::Key_Backspace, kAlt, kCommandUndo},
        {Qt::Key_U, 0, kCommandUndo},
        {Qt::Key_Insert, kAlt, kCommandRedo},
        {Qt::Key_F1, kShift, kCommandContextHelp},
        {Qt::Key_Escape, 0, 32784},
        {Qt::Key_M, 0, kCommandMove},
        {Qt::Key_Z, 0, kCommandZoom},
        {Qt::Key_Z, kShift, kCommandZoom},
        {Qt::Key_Z, kShift | kCtrl, kCommandZoom},
        {Qt::Key_T, 0, kCommandTurn},
        // One key only: the toolkit finds Shift+3 under "#" as well, and runs neither of two
        // bindings that a key press matches.
        {Qt::Key_3, kShift, kCommandToggleGrid},
        {Qt::Key_1, kShift, kCommandNormals},
        {Qt::Key_Space, 0, 32836},
        {Qt::Key_Space, kShift, 32836},
        {Qt::Key_Space, kCtrl, 32836},
        {Qt::Key_2, kPad, 32821},
        {Qt::Key_8, kPad, 32822},
        {Qt::Key_4, kPad, 32823},
        {Qt::Key_6, kPad, 32824},
        {Qt::Key_5, kPad, 32825},
        {Qt::Key_0, kPad, 32826},
        {Qt::Key_7, kPad, 32827},
        // The choreography views' camera and light cycling.
        {Qt::Key_1, kPad, 30000},
        {Qt::Key_3, kPad, 30100},
        {Qt::Key_F, kCtrl, 33064},
        {Qt::Key_Up, 0, 32935},
        {Qt::Key_Down, 0, 32936},
        {Qt::Key_Left, 0, 32937},
        {Qt::Key_Right, 0, 32938},
        {Qt::Key_Up, kShift, 32935},
        {Qt::Key_Down, kShift, 32936},
        {Qt::Key_Left, kShift, 32937},
        {Qt::Key_Right, kShift, 32938},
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
        {Qt::Key_G, 0, 32785},
        {Qt::Key_A, kCtrl, 32835},
        {Qt::Key_Period, 0, 32934},
        {Qt::Key_Apostrophe, 0, 32960},
        {Qt::Key_Comma, 0, 32875},
        {Qt::Key_BracketRight, 0, 32837},
        {Qt::Key_BracketLeft, 0, 32838},
        // The model views' spline edits; the Delete key is the model views' own, as the tree,
        // the library windows and the channel item lists take it for themselves.
        {Qt::Key_A, 0, 32781},
        {Qt::Key_A, kShift, 33061},
        {Qt::Key_Y, 0, 32804},
        {Qt::Key_K, 0, 32803},
        {Qt::Key_K, kShift, 32951},
        {Qt::Key_D, 0, 32800},
        // The model views' hiding, lasso and draw modes; with Shift a draw mode reaches the
        // whole bone subtree (the views read Shift themselves).
        {Qt::Key_H, 0, 32805},
        {Qt::Key_H, kShift, 33071},
        {Qt::Key_G, kShift, 32852},
        {Qt::Key_B, 0, 32831},
        {Qt::Key_B, kShift, 32831},
        {Qt::Key_V, 0, 32832},
        {Qt::Key_V, kShift, 32832},
        {Qt::Key_C, 0, 32819},
        {Qt::Key_C, kShift, 32819},
        {Qt::Key_W, 0, 32830},
        {Qt::Key_W, kShift, 32830},
        {Qt::Key_X, 0, 32845},
        {Qt::Key_X, kShift, 32845},
        {Qt::Key_I, 0, 32833},
        {Qt::Key_I, kShift, 32833},
    };
    return table;
}

} // namespace

const AcceleratorTemplate* FindAcceleratorResource(int id) {
    return id == kMainFrameResource ? &MainFrameAccelerators() : nullptr;
}
