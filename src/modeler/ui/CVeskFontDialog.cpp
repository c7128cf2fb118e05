// The model window's font dialog and its template.
#include "modeler/ui/CVeskFontDialog.h"

namespace {

const DialogTemplate& VeskFontDialogTemplate() {
    using K = ControlKind;
    // The edit field ends at 34 + 166 = 200, in line with the sample box at 7 + 193 = 200. The
    // buttons end at 207 + 50 = 257, a margin of 7 in the width of 264.
    static const DialogTemplate dialog = {
        kVeskFontDialog,
        "Font",
        264,
        196,
        {{K::Static, -1, "&Font:", 7, 7, 98, 9, 0},
         {K::ListBox, kFontFamilyList, "", 7, 17, 98, 76, 0},
         {K::Static, -1, "Font st&yle:", 112, 7, 74, 9, 0},
         {K::ListBox, kFontStyleList, "", 112, 17, 74, 76, 0},
         {K::Static, -1, "&Size:", 193, 7, 30, 9, 0},
         {K::ListBox, kFontSizeList, "", 193, 17, 30, 76, 0},
         {K::PushButton, kIdOk, "OK", 207, 100, 50, 14, ControlStyle::Default},
         {K::PushButton, kIdCancel, "Cancel", 207, 118, 50, 14, 0},
         {K::PushButton, kFontApply, "&Apply", 207, 136, 50, 14, 0},
         {K::PushButton, kFontHelp, "&Help", 207, 154, 50, 14, 0},
         {K::GroupBox, kFontSampleBox, "Sample", 7, 97, 193, 49, 0},
         {K::Static, kFontSample, "AaBbYyZz", 14, 108, 179, 32, 0},
         {K::Static, -1, "&Text:", 7, 156, 24, 9, 0},
         {K::Edit, kVeskFontText, "", 34, 154, 166, 13, 0}}};
    return dialog;
}

} // namespace

const DialogTemplate* FindVeskFontDialogResource(int id) {
    // An id that belongs to another dialog yields null, so the caller can go on to ask elsewhere.
    return id == kVeskFontDialog ? &VeskFontDialogTemplate() : nullptr;
}

CVeskFontDialog::CVeskFontDialog() : CFontDialog(kVeskFontDialog) {}

CVeskFontDialog::~CVeskFontDialog() = default;

int CVeskFontDialog::DoModal() {
    // The flags are assigned, not added, so flags set on the dialog beforehand are lost. Flags and
    // template must both be in place before the base class runs the dialog.
    flags = kFontScreenFonts | kFontEnableTemplate;
    SetTemplateId(kVeskFontDialog);
    return CFontDialog::DoModal();
}
