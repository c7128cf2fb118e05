// The preferences every model view shares ("Figure Document Prefs"): markers, normals and the
// grid shown, the grid's spacing and the cross sections the Lathe command makes. Loaded at
// start-up, written back at shut-down; views read them while they draw on their workers, so
// each is atomic.
#pragma once

#include <atomic>
#include <cstdint>

struct ModelViewPreferenceValues {
    std::atomic<bool> ShowMarkers{true};
    std::atomic<bool> ShowNormals{false};
    std::atomic<bool> ShowGrid{true};
    std::atomic<float> GridSpacing{5.0f};
    std::atomic<std::uint16_t> LatheCrossSections{8};
};

extern ModelViewPreferenceValues ModelViewPreferences;

// The ranges the Modeling page accepts; stored values outside them are taken at the nearer
// bound, since a spacing of 0 or a lathe of 0 sections would divide by zero.
constexpr float kSmallestModelGridSpacing = 0.001f;
constexpr float kLargestModelGridSpacing = 10000.0f;
constexpr int kFewestLatheCrossSections = 3;
constexpr int kMostLatheCrossSections = 100;

// A switch reads as on only for "ON", in any case; a spacing that is no finite number reads 5.
void LoadModelViewPrefs();
void LoadLathePrefs();
void SaveModelViewPrefs();
void SaveLathePrefs();
