// The model views' shared preferences set for one test and put back after it, for tests that
// draw through model-view contexts and count what the grid adds.
#pragma once

#include "render/interactive/ModelViewPreferences.h"

class ModelViewPreferenceScope {
public:
    ModelViewPreferenceScope(bool showGrid, float gridSpacing)
        : showGrid_(ModelViewPreferences.ShowGrid), gridSpacing_(ModelViewPreferences.GridSpacing) {
        ModelViewPreferences.ShowGrid = showGrid;
        ModelViewPreferences.GridSpacing = gridSpacing;
    }
    ~ModelViewPreferenceScope() {
        ModelViewPreferences.ShowGrid = showGrid_;
        ModelViewPreferences.GridSpacing = gridSpacing_;
    }
    ModelViewPreferenceScope(const ModelViewPreferenceScope&) = delete;
    ModelViewPreferenceScope& operator=(const ModelViewPreferenceScope&) = delete;

private:
    bool showGrid_;
    float gridSpacing_;
};
