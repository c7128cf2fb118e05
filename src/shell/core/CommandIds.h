// Command, control and resource ids of the main frame, its bars and its menus.
#pragma once

#include "platform/PropertyDialog.h" // the control notification codes

// Resources.
constexpr int kMainFrameResource = 104; // menu, accelerators and caption of the main frame

// Commands.
constexpr int kCommandFileNew = 57600;
constexpr int kCommandFileOpen = 57601;
constexpr int kCommandAppAbout = 57664;
constexpr int kCommandNewProject = 33043;
constexpr int kCommandOpenProject = 33042;
constexpr int kCommandSaveProject = 33045;
constexpr int kCommandSaveProjectAs = 33046;
constexpr int kCommandCut = 57635;
constexpr int kCommandCopy = 57634;
constexpr int kCommandPaste = 57637;
constexpr int kCommandUndo = 57643;
constexpr int kCommandRedo = 57644;
constexpr int kCommandRenderMode = 33057;
constexpr int kCommandProgressiveRenderMode = 33097;
constexpr int kCommandRenderToFile = 33065;
constexpr int kCommandContextHelp = 57669;
constexpr int kCommandModelingMode = 32780;
constexpr int kCommandBonesMode = 32778;
constexpr int kCommandMuscleMode = 32790;
constexpr int kCommandNextObject = 32837;
constexpr int kCommandPreviousObject = 32838;
constexpr int kCommandSkeletalMode = 32791;
constexpr int kCommandDirectingMode = 33038;
// The action window's motion capture: a sequence and a single frame.
constexpr int kCommandCaptureSequence = 146;
constexpr int kCommandCaptureSingleFrame = 148;
constexpr int kCommandStandardMode = 33077;
constexpr int kCommandTranslateMode = 33075;
constexpr int kCommandScaleMode = 33076;
constexpr int kCommandRotateMode = 33074;
constexpr int kCommandWorldSpace = 33090;
// The arrow keys' one-pixel steps of the current manipulator.
constexpr int kCommandMoveUp = 32935;
constexpr int kCommandMoveDown = 32936;
constexpr int kCommandMoveLeft = 32937;
constexpr int kCommandMoveRight = 32938;
constexpr int kCommandSnapToGrid = 33089;
constexpr int kCommandShowBiasHandles = 33091;
constexpr int kCommandKeyTranslate = 33083;
constexpr int kCommandKeyScale = 33084;
constexpr int kCommandKeyRotate = 33085;
constexpr int kCommandKeyMuscle = 33086;
constexpr int kCommandKeyBone = 33087;
constexpr int kCommandKeyBranch = 33078;
constexpr int kCommandKeyModel = 33079;
constexpr int kCommandKeyScene = 33080;
constexpr int kCommandMove = 32815;
constexpr int kCommandZoom = 32813;
constexpr int kCommandTurn = 32814;
constexpr int kCommandWorkbookMode = 32775;
constexpr int kCommandToggleProperties = 32877;
constexpr int kCommandFrameNumber = 61403;
constexpr int kCommandMakeKeyframe = 33081;
constexpr int kCommandPreviousKeyframe = 32839;
constexpr int kCommandPreviousFrame = 32841;
constexpr int kCommandNextFrame = 32842;
constexpr int kCommandNextKeyframe = 32843;

// Bars (their window ids).
constexpr int kBarTools = 59392;
constexpr int kBarStatus = 59393;
constexpr int kBarStandard = 59396;
constexpr int kBarMode = 59397;
constexpr int kBarNavigation = 59398;
constexpr int kBarFrame = 59399;
constexpr int kBarProperties = 59400;
constexpr int kBarManipulatorMode = 59401;
constexpr int kBarLibraries = 59408;
constexpr int kBarProjectWorkspace = 59409;

// The tab control of the property panel, and its selection-change notification.
constexpr int kControlPropertyTabs = 999;
constexpr int kNotifyTabSelectionChange = -551;

// Status-bar indicators of the active view's pan, angles and zoom.
constexpr int kPanePanX = 90;
constexpr int kPanePanY = 91;
constexpr int kPaneAngle1 = 92;
constexpr int kPaneAngle3 = 93;
constexpr int kPaneAngle2 = 94;
constexpr int kPaneZoom = 95;
