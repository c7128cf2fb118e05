// Command, control and resource ids of the main frame, its bars and its menus, of the document
// and view bases, and the commands and prompts that more than one editor answers. Each number is
// named once, in this folder: the ids that the objects' menus answer too in ObjectCommandIds.h
// (Properties, Edit, Close Project, Revert ...), the framework's own in FrameworkCommandIds.h,
// those that one editor alone answers in that editor's header, and the strings that share the
// range in StringIds.h. The ids live in the lowest layer because the string table there keys
// their prompts by these names. The numbers are those of the menus, the shortcut tables and the
// saved tool bars: they never change.
#pragma once

#include "platform/PropertyDialog.h" // the control notification codes

// Resources.
constexpr int kMainFrameResource = 104; // menu, accelerators and caption of the main frame

// Commands.
constexpr int kCommandFileNew = 57600;
constexpr int kCommandFileOpen = 57601;
// Save and Save As of the active document: a model, action, choreography or material.
constexpr int kCommandFileSave = 57603;
constexpr int kCommandFileSaveAs = 57604;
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
// The commands that start a capture: the keys typed for them during one are voided, and a key
// held down starts one capture, not one for each repeat.
inline constexpr int kCaptureCommands[] = {kCommandCaptureSequence, kCommandCaptureSingleFrame};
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
// The frame bar's scrubber; the action, pose and model windows answer it too.
constexpr int kCommandFrameScrubber = 33116;
// The prompt of the frame bar's slider.
constexpr int kPromptFrameSlider = 33082;
// The cycle frame of the frame bar, which the pose view disables with the start and end frames
// (kControlStrideStart, kControlStrideEnd).
constexpr int kControlCycleFrame = 61404;
constexpr int kCommandMakeKeyframe = 33081;
constexpr int kCommandPreviousKeyframe = 32839;
constexpr int kCommandPreviousFrame = 32841;
constexpr int kCommandNextFrame = 32842;
constexpr int kCommandNextKeyframe = 32843;

// The model window's commands that the main frame's keys bind: selection, the modeling and bones
// tools, hiding, the geometry commands and the draw modes, which the choreography views answer
// too.
constexpr int kCommandSelectAll = 32835;
constexpr int kCommandComplementAll = 32934;
constexpr int kCommandComplementSpline = 32875;
constexpr int kCommandAddLockMode = 33061;
constexpr int kCommandBreak = 32803;
constexpr int kCommandDetachPoint = 32951;
constexpr int kCommandHide = 32805;
constexpr int kCommandHideMore = 33071;
constexpr int kCommandLathe = 32782;
constexpr int kCommandExtrudeMode = 32806;
constexpr int kCommandFlipNormals = 32941;
constexpr int kCommandBoundMode = 32831;
constexpr int kCommandVectorMode = 32832;
constexpr int kCommandCurvedMode = 32819;
constexpr int kCommandToggleWireframe = 32830;
constexpr int kCommandToggleShading = 32845;
constexpr int kCommandInvisibleMode = 32833;

// The Toolbars dialog's and the bars' context menu's toggles of the bars, but for the tools bar,
// which its window id toggles.
constexpr int kCommandToggleStandardBar = 32882;
constexpr int kCommandToggleFrameBar = 32884;
constexpr int kCommandToggleModeBar = 32885;
constexpr int kCommandToggleNavigationBar = 32886;
constexpr int kCommandToggleManipulatorModeBar = 32887;
constexpr int kCommandToggleLibraries = 33009;
constexpr int kCommandToggleWorkspace = 33012;

// Bars (their window ids); the status bar's is the framework's kCommandViewStatusBar.
constexpr int kBarTools = 59392;
constexpr int kBarStandard = 59396;
constexpr int kBarMode = 59397;
constexpr int kBarNavigation = 59398;
constexpr int kBarFrame = 59399;
constexpr int kBarProperties = 59400;
constexpr int kBarManipulatorMode = 59401;
constexpr int kBarLibraries = 59408;
constexpr int kBarProjectWorkspace = 59409;
// The control id of the tab window in the libraries bar.
constexpr int kLibraryTabId = 59648;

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

// The main frame's menus: Tools, View and the recent projects.
constexpr int kCommandOptions = 32817;
constexpr int kCommandToolbars = 32878;
constexpr int kCommandTipOfTheDay = 32949;
constexpr int kCommandCustomize = 33010;
constexpr int kCommandFirstUserTool = 45102;
// First and last command of the recent-project entries.
constexpr int kCommandRecentProjectFirst = 34101;
constexpr int kCommandRecentProjectLast = 34116;
// First and last command of the recent-file entries.
constexpr int kCommandRecentFileFirst = 57616;
constexpr int kCommandRecentFileLast = 57631;
// A library's menu.
constexpr int kCommandInsertIntoProject = 33058;
// Remove From Library of a library's menu and Remove of the channel window's item list.
constexpr int kCommandRemove = 32965;

// Commands the document base answers.
constexpr int kCommandEditMode = 32784;
constexpr int kCommandCloseAllWindows = 33063;
// Commands the view base answers.
constexpr int kCommandToggleGrid = 33062;
// Switches the model views' normals; the main frame's keys bind it.
constexpr int kCommandNormals = 33066;
constexpr int kCommandRedraw = 32836;
constexpr int kCommandEditFrameNumber = 33064;
// The views' context menu: the angles, from Front to Bird's Eye by view index, and draw modes.
constexpr int kCommandFrontView = 32821;
constexpr int kCommandBackView = 32822;
constexpr int kCommandLeftView = 32823;
constexpr int kCommandRightView = 32824;
constexpr int kCommandTopView = 32825;
constexpr int kCommandBottomView = 32826;
constexpr int kCommandBirdsEyeView = 32827;
constexpr int kCommandDrawDefault = 32985;
constexpr int kCommandDrawWireframe = 32986;
constexpr int kCommandDrawShaded = 32987;
constexpr int kCommandDrawShadedWireframe = 32988;
// Renders the view into the icon of the object it shows: of the model, action and choreography
// windows' menus.
constexpr int kCommandCreateIcon = 33500;

// The tool commands that the model window and the channel window (and, for the add mode, the
// choreography window) each answer on their own selection: points and bones, or keys.
constexpr int kCommandAddMode = 32781;
constexpr int kCommandGroupMode = 32785;
constexpr int kCommandLassoMode = 32852;
constexpr int kCommandDelete = 32800;
constexpr int kCommandPeak = 32801;
constexpr int kCommandSmooth = 32802;
constexpr int kCommandInsert = 32804;
constexpr int kCommandSnapGroupToGrid = 32960;
// Group Connected of the model, action and choreography windows.
constexpr int kCommandGroupConnected = 32874;

// The manipulators' prompts (string ids the status bar shows while a handle is under the mouse).
// A whole object's handles.
constexpr int kPromptTranslateObject = 33124;
constexpr int kPromptRotateObject = 33123;
constexpr int kPromptRollObject = 33125;
constexpr int kPromptScaleObject = 33139;
// Rotating about X: a bone, a group or the pivot.
constexpr int kPromptRotateAboutX = 33119;
constexpr int kPromptRotateAboutY = 33120;
constexpr int kPromptRotateAboutZ = 33121;
constexpr int kPromptFreeRotate = 33122;
constexpr int kPromptTranslateX = 33133;
constexpr int kPromptTranslateY = 33134;
constexpr int kPromptTranslateZ = 33135;
constexpr int kPromptTranslateInXY = 33136;
constexpr int kPromptTranslateInXZ = 33137;
constexpr int kPromptTranslateInYZ = 33138;
constexpr int kPromptScaleX = 33126;
constexpr int kPromptScaleY = 33127;
constexpr int kPromptScaleZ = 33128;
constexpr int kPromptScaleXY = 33117;
constexpr int kPromptScaleInXY = 33129;
constexpr int kPromptScaleInXZ = 33130;
constexpr int kPromptScaleInYZ = 33131;
constexpr int kPromptScaleAll = 33132;
constexpr int kPromptBias = 33118;
constexpr int kPromptScaleGroup = 33148;
// Translating the selected points: of a group in the model window, keys in the channel window.
constexpr int kPromptMovePoints = 33145;
constexpr int kPromptTranslatePivot = 33147;
constexpr int kPromptTangent = 33146;
constexpr int kPromptScaleBoth = 33142;
constexpr int kPromptScaleFrame = 33143;
constexpr int kPromptScaleValue = 33144;
constexpr int kPromptMoveStrideStart = 33140;
constexpr int kPromptMoveStrideEnd = 33141;
