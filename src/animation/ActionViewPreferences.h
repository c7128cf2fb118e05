// What every action view shows besides the model: the grid, its spacing and the markers. One
// value each for the whole program, read from the profile at start-up and written back at exit;
// the Options sheet's Action page and the views' grid commands change them in between, and
// every action view sees the change at once. Until the loader runs they hold 0.
#pragma once

#include <cstdint>

extern std::int32_t ActionGridOn;
extern float ActionGridSpacing;
extern std::int32_t ActionDisplayMarkers;

// A switch is on only for "ON" in any case. A spacing is kept as stored, except one that is no
// finite number ("nan", "1e999"), which reads 5 as a missing one does: the grid would turn it
// into a count of lines.
void LoadActionViewPrefs();
void SaveActionViewPrefs();
