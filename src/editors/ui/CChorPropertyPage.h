// The Options sheet's Choreography page: the choreography views' grid, its spacing and the
// markers switch, copied in before the sheet runs and back after OK.
#pragma once

#include "shell/prefs/CSettingsPropertyPage.h"

class CChorPropertyPage : public CSettingsPropertyPage {
public:
    // Template 1554.
    CChorPropertyPage();

    void ReadSettings() override;
    void ApplySettings() override;

    float gridSpacing = 0;
    int gridOn = 0;
    int displayMarkers = 0;

protected:
    // Check boxes 1367 "Display &Grid" and 1369 "Display Ma&rkers", edit 1368 the spacing,
    // refused outside 0.001 to 10000.
    void DoDataExchange(CDataExchange& exchange) override;
};

// The sheet makes this page in the Choreography tab; the second takes it back.
void RegisterChorOptionsPage();
void UnregisterChorOptionsPage();
