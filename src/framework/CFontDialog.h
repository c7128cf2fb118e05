// The common font dialog over a template of the program's: the screen's font families, the
// styles and sizes of the chosen one, and a sample drawn in the choice. Apply reaches the dialog
// (OnApply) and leaves it open; Help is disabled, as no help files ship.
#pragma once

#include "framework/CDialog.h"

#include <QFont>

#include <cstdint>

// Control ids a font dialog template gives its parts.
constexpr int kFontFamilyList = 1136;
constexpr int kFontStyleList = 1137;
constexpr int kFontSizeList = 1138;
constexpr int kFontSampleBox = 1073;
constexpr int kFontSample = 1092;
constexpr int kFontApply = 1026;
constexpr int kFontHelp = 1038;

// Bits of CFontDialog::flags.
constexpr std::uint32_t kFontScreenFonts = 0x1;
constexpr std::uint32_t kFontEnableTemplate = 0x10;

class CFontDialog : public CDialog {
public:
    explicit CFontDialog(int templateId = 0, QWidget* parent = nullptr);

    // The font the lists show chosen.
    QFont GetChosenFont() const { return chosen_; }

    std::uint32_t flags = kFontScreenFonts;

protected:
    bool OnInitDialog() override;
    bool OnControlNotify(int id, int code) override;
    // Apply: nothing by default.
    virtual void OnApply() {}

private:
    // The style and size lists follow the chosen family, the sample the whole choice.
    void FillStyles();
    void FillSizes();
    void ShowSample();
    std::string ChosenText(int listId);

    QFont chosen_;
};
