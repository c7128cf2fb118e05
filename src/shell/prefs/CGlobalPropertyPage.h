// The Options sheet's Global page: reloading the last project, the camera's safe frames, the
// memory limit and the drawing-time limit.
#pragma once

#include "app/OptionSettings.h"
#include "shell/prefs/CSettingsPropertyPage.h"

class CGlobalPropertyPage : public CSettingsPropertyPage {
public:
    CGlobalPropertyPage();

    void ReadSettings() override;
    void ApplySettings() override;

    // The memory edit follows its check box; the frame-rate choices follow theirs.
    void OnLimitMemory();
    void OnLimitDrawing();

    GlobalPageValues values;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
};
