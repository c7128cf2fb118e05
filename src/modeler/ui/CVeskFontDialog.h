// The model window's font dialog: the common font dialog on the program's own template, with a
// text to go with the font.
#pragma once

#include "framework/CFontDialog.h"

constexpr int kVeskFontDialog = 1544;
constexpr int kVeskFontText = 1288;

class CVeskFontDialog : public CFontDialog {
public:
    CVeskFontDialog();
    ~CVeskFontDialog() override;

    // Screen fonts on template 1544, then the common dialog's run.
    int DoModal();
};

// The dialog's template.
const DialogTemplate* FindVeskFontDialogResource(int id);
