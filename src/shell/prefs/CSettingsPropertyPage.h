// A page of the Options sheet: it copies its settings in before the sheet runs and back only
// after OK. Each showing after the first fills the controls again from the members.
#pragma once

#include "framework/CPropertySheet.h"

class CSettingsPropertyPage : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;

    // The live settings into the members.
    virtual void ReadSettings() = 0;
    // The members back into the live settings.
    virtual void ApplySettings() = 0;

    bool OnSetActive() override {
        if (shown_)
            UpdateData(false);
        shown_ = true;
        return true;
    }

private:
    bool shown_ = false;
};

// A page whose editor has not added its settings yet: it holds its tab's place.
class CEmptySettingsPage : public CSettingsPropertyPage {
public:
    using CSettingsPropertyPage::CSettingsPropertyPage;
    void ReadSettings() override {}
    void ApplySettings() override {}
};
