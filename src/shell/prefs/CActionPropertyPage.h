// The Options sheet's Action page: the action views' grid and markers and the motion capture's
// display, rate and driver.
#pragma once

#include "app/OptionSettings.h"
#include "shell/prefs/CSettingsPropertyPage.h"

class CActionPropertyPage : public CSettingsPropertyPage {
public:
    CActionPropertyPage() : CSettingsPropertyPage(140) {}

    void ReadSettings() override { values = ReadActionSettings(); }
    void ApplySettings() override { ApplyActionSettings(values); }

    ActionPageValues values;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
};
