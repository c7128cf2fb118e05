// What every choreography view shows besides the scene: the grid and its spacing, one value each
// for the whole program, read from "Choreography Document Prefs" at start-up and written back at
// exit; the Options sheet's Choreography page and the views' grid commands change them in
// between. The markers switch lives for the run only: it is never stored, and no choreography
// view draws markers. Until the loader runs they hold 0.
#pragma once

#include <cstdint>

extern std::int32_t ChorGridOn;
extern float ChorGridSpacing;
extern std::int32_t ChorDisplayMarkers;

// "Grid" is on only for "ON" in any case, and on when missing. A spacing is kept as stored,
// except one that is no finite number ("nan", "1e999"), which reads 100 as a missing one does:
// the grid would turn it into a count of lines.
void LoadChorViewPrefs();
// "Grid" as "ON" or "OFF", "Grid Spacing" with "%g".
void SaveChorViewPrefs();
