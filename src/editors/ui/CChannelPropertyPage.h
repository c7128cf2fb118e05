// The Options sheet's Channel page: whether channel views draw the grid.
#pragma once

#include "shell/prefs/CSettingsPropertyPage.h"

class CChannelPropertyPage : public CSettingsPropertyPage {
public:
    // Template 1553.
    CChannelPropertyPage();

    void ReadSettings() override;
    void ApplySettings() override;

    int grid = 0;

protected:
    // Check box 1366 "Display &Grid".
    void DoDataExchange(CDataExchange& exchange) override;
};

// The sheet makes this page in the Channel tab.
void RegisterChannelOptionsPage();
