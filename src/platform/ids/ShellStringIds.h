// The string ids of the desktop shell's bars, views, dialogs and libraries. Each is named once,
// here; StringIds.h says where the others are.
#pragma once

// The bars' titles.
constexpr int kStringStandardBar = 109;
constexpr int kStringToolsBar = 108;
constexpr int kStringFrameBar = 116;
constexpr int kStringModeBar = 115;
constexpr int kStringNavigationBar = 112;
constexpr int kStringManipulatorModeBar = 268;
constexpr int kStringLibrariesBar = 110;
constexpr int kStringProjectWorkspace = 113;
constexpr int kStringToolbarsItem = 274;
constexpr int kStringToolsMenu = 277;
constexpr int kStringCannotExecuteTool = 278;

// What a view's caption adds for its view kind: the fixed angles in their order, then a camera's
// and a light's view.
constexpr int kStringViewFront = 410;
constexpr int kStringViewBack = 411;
constexpr int kStringViewLeft = 412;
constexpr int kStringViewRight = 413;
constexpr int kStringViewTop = 414;
constexpr int kStringViewBottom = 415;
constexpr int kStringViewBirdsEye = 416;
constexpr int kStringViewCamera = 417;
constexpr int kStringViewLight = 418;

// The Options and Customize sheets and the tip of the day.
constexpr int kStringOptions = 102;
constexpr int kStringCustomize = 105;
constexpr int kStringSaveSchemeAs = 103;
constexpr int kStringSelectShortcut = 20611;
constexpr int kStringSelectMacro = 20612;
constexpr int kStringResetAllShortcuts = 20613;
constexpr int kStringNoTipsFile = 114;
constexpr int kStringTroubleReadingTips = 250;
constexpr int kStringDidYouKnow = 251;

// The Libraries bar, its windows and the Libraries dialog.
constexpr int kStringLargeIcons = 198;
constexpr int kStringSmallIcons = 199;
constexpr int kStringList = 200;
constexpr int kStringDetails = 201;
constexpr int kStringNameColumn = 203;
constexpr int kStringSizeColumn = 204;
constexpr int kStringModifiedColumn = 205;
constexpr int kStringAddRemoveLibraries = 206;
constexpr int kStringOpenLibrary = 275;
constexpr int kStringLibraryFilter = 210;
constexpr int kStringLibraryExtension = 276;
constexpr int kStringCreateLibrary = 306;
