// The command ids that only the model window's document, views and tool bars answer. Each number
// is named once, here; the tools it shares with the channel window and the ids of the document
// and view bases are in shell/core/CommandIds.h. The numbers are those of the menus, the
// shortcut tables and the saved tool bars: they never change.
#pragma once

// The modeling and bones tool bars' own tools.
constexpr int kCommandAddLockMode = 33061;
// Break cuts the spline at the current point; Detach Point takes it out of its stack.
constexpr int kCommandBreak = 32803;
constexpr int kCommandDetachPoint = 32951;
constexpr int kCommandHide = 32805;
// The geometry commands and the font dialog.
constexpr int kCommandLathe = 32782;
constexpr int kCommandExtrudeMode = 32806;
constexpr int kCommandFlipNormals = 32941;
constexpr int kCommandFonts = 32853;
constexpr int kCommandAttachBone = 32795;
constexpr int kCommandDetachBone = 32793;

// The model document's two imports, into the model the window edits.
constexpr int kCommandModelWindowImportSegment = 32990;
constexpr int kCommandModelWindowImportModel = 33088;

// Hiding and the draw modes of the model views.
constexpr int kCommandHideMore = 33071;
constexpr int kCommandBoundMode = 32831;
constexpr int kCommandVectorMode = 32832;
constexpr int kCommandCurvedMode = 32819;
constexpr int kCommandToggleWireframe = 32830;
constexpr int kCommandToggleShading = 32845;
constexpr int kCommandInvisibleMode = 32833;

// The selection commands, which the Edit menu of every model window lists.
constexpr int kCommandSelectAll = 32835;
constexpr int kCommandDeselectAll = 32834;
constexpr int kCommandComplementAll = 32934;
constexpr int kCommandComplementSpline = 32875;
