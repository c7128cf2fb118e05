// The command ids that only the model window's document, views and tool bars answer. Each number
// is named once, here; the tools it shares with the channel window, those the main frame's keys
// bind and the ids of the document and view bases are in CommandIds.h. The numbers
// are those of the menus, the shortcut tables and the saved tool bars: they never change.
#pragma once

// The bones tool bar's tools and the font dialog.
constexpr int kCommandFonts = 32853;
constexpr int kCommandAttachBone = 32795;
constexpr int kCommandDetachBone = 32793;

// The model document's two imports, into the model the window edits.
constexpr int kCommandModelWindowImportSegment = 32990;
constexpr int kCommandModelWindowImportModel = 33088;

// Deselect All of the Edit menu of every model window.
constexpr int kCommandDeselectAll = 32834;
