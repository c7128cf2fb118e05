// The channel editor's one preference: whether its graphs draw the grid. One setting for every
// channel view, read from "Channel Document Prefs" at start-up and written back at shut-down.
#pragma once

// 1 shows the grid, 0 hides it. Read and changed on the user-interface thread only.
extern int ChannelGridOn;

// "Grid" of "Channel Document Prefs": shown unless the text is other than "ON" in any case;
// shown when the entry is missing.
void LoadChannelViewPrefs();
// Writes "ON" or "OFF".
void SaveChannelViewPrefs();
