// The Appearance page of the Customize sheet: a working copy of the colour scheme edited item by
// item (colour, and size where the item has one), named schemes loaded, saved and deleted as
// ".SCH" files of the profile's folder, and a preview of the working copy. OK applies it to the
// scheme-item table and the profile.
#pragma once

#include "app/SchemeItems.h"
#include "framework/CPropertySheet.h"
#include "shell/prefs/CAppearancePreview.h"

#include <cstdint>
#include <string>

// Controls of template 137.
constexpr int kControlSchemes = 1000;
constexpr int kControlSaveScheme = 1001;
constexpr int kControlDeleteScheme = 1002;
constexpr int kControlSchemeItems = 1003;
constexpr int kControlSizeUpDown = 1004;
constexpr int kControlSize = 1005;
constexpr int kControlSizeLabel = 1010;
constexpr int kControlColorWell = 1011;
constexpr int kControlPreview = 1012;

class CAppearancePropertyPage : public CPropertyPage {
public:
    CAppearancePropertyPage();

    // Items 0-8 of the scheme-item table become the working copy.
    void LoadFromSchemeTable();
    // Writes the "Scheme" section and copies the working copy into the table.
    void ApplyToSchemeTable();

    void OnSelChangeItem();
    void OnChangeSize();
    void OnColorChanged();
    void OnSelChangeScheme();
    void OnSaveScheme();
    void OnDeleteScheme();

    const SchemeItem* WorkingCopy() const { return items_; }
    const std::string& SchemeName() const { return schemeName_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;

private:
    // The working item that combo 1003 selects, or null.
    SchemeItem* SelectedItem();
    // The selected item's size into edit 1005 without it being taken as the user's.
    void ShowSelectedSize();
    void SchemeNoLongerMatches();

    int size_ = 1;
    std::string schemeName_;
    SchemeItem items_[kSchemeTableSize];
    CAppearancePreview preview_;
};
