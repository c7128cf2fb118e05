// The Options sheet's Modeling page: the model views' grid, markers and normals, and the Lathe
// command's cross sections.
#pragma once

#include "shell/prefs/CSettingsPropertyPage.h"

class CFigurePropertyPage : public CSettingsPropertyPage {
public:
    CFigurePropertyPage();

    void ReadSettings() override;
    void ApplySettings() override;

    float gridSpacing = 5.0f;
    int latheCrossSections = 8;
    int showGrid = 1;
    int showMarkers = 1;
    int showNormals = 0;

protected:
    // A spacing outside 0.001 to 10000 or a number of sections outside 3 to 100 is refused with
    // the framework's range message, and the page stays open.
    void DoDataExchange(CDataExchange& exchange) override;
};
