// The string ids that several areas share, and the layout of the table. Each string id is named
// once, in this folder: those of one area in that area's header (AppStringIds.h,
// ShellStringIds.h, ModelStringIds.h, AnimationStringIds.h, ChoreographyStringIds.h,
// MaterialStringIds.h, ImageStringIds.h, RenderStringIds.h, CaptureStringIds.h), the prompts of
// commands under the commands' own names (CommandIds.h ...). The string table
// (platform/strings/) keys its texts by these names, and every other file writes the name, so a
// search for a string's name finds its text and every place that shows it.
#pragma once

// The caption of message boxes.
constexpr int kStringAppTitle = 104;
// The framework's id of the application title.
constexpr int kStringFrameworkAppTitle = 57344;
// The main frame's status text while no command is under the mouse.
constexpr int kStringHelpPrompt = 57345;
// The status text of a command mode is this string + the mode, for the modes that have one.
constexpr int kStringCommandModeBase = 34000;
constexpr int kStringOutOfMemory = 303;

// The property panel's caption and tabs.
constexpr int kStringProperties = 121;
constexpr int kStringNoProperties = 127;
constexpr int kStringGeneral = 117;
constexpr int kStringPosition = 119;
constexpr int kStringFile = 133;
constexpr int kStringTranslate = 186;
constexpr int kStringScale = 187;
constexpr int kStringRotate = 188;
constexpr int kStringAttributes = 230;
constexpr int kStringBone = 239;

// Names and questions of the objects in the project tree.
constexpr int kStringShortcutTo = 227;
constexpr int kStringChannelSuffix = 106;
constexpr int kStringNameUsed = 512;
constexpr int kStringFileTitleInUse = 279;
constexpr int kStringModifiedRemove = 232;
constexpr int kStringSaveChanges = 233;
constexpr int kStringDeleteObject = 271;
constexpr int kStringLocateFile = 269;

// The names of the ten skeletal channel items, in their order, which the material nodes' placing
// parameters share.
constexpr int kStringXTranslate = 520;
constexpr int kStringYTranslate = 521;
constexpr int kStringZTranslate = 522;
constexpr int kStringXScale = 523;
constexpr int kStringYScale = 524;
constexpr int kStringZScale = 525;
constexpr int kStringXOrient = 526;
constexpr int kStringYOrient = 527;
constexpr int kStringZOrient = 528;
constexpr int kStringRoll = 529;
