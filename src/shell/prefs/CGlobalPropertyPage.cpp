// The Global page.
#include "shell/prefs/CGlobalPropertyPage.h"

#include "app/VeskApp.h"
#include "framework/DataExchange.h"

namespace {

// Shows the program-wide options and copies them between the application object and the values
// member. Two check boxes govern other controls: one the memory edit, the other the four
// frame-rate buttons. Their handlers run on each click and once when the dialog opens.
constexpr int kReloadLastProject = 1279;
constexpr int kTVSafe = 1370;
constexpr int kTitleSafe = 1026;
constexpr int kLimitMemory = 1118;
constexpr int kMemoryLimit = 1119;
constexpr int kLimitDrawing = 1372;
constexpr int kFrameRateButtons[] = {1373, 1374, 1375, 1376};

} // namespace

CGlobalPropertyPage::CGlobalPropertyPage() : CSettingsPropertyPage(206) {
    OnCommand(kLimitMemory, [this] { OnLimitMemory(); });
    OnCommand(kLimitDrawing, [this] { OnLimitDrawing(); });
}

void CGlobalPropertyPage::ReadSettings() {
    values = ReadGlobalSettings(GetApp());
}

void CGlobalPropertyPage::ApplySettings() {
    ApplyGlobalSettings(values, GetApp());
}

// The base class goes first, so the handlers called here set the dependent controls after its
// initialisation.
bool CGlobalPropertyPage::OnInitDialog() {
    CSettingsPropertyPage::OnInitDialog();
    OnLimitMemory();
    EnableItem(kLimitDrawing, true);
    OnLimitDrawing();
    return true;
}

void CGlobalPropertyPage::OnLimitMemory() {
    // Only state 1 counts as checked; any other state disables the edit, whose text is not
    // changed.
    EnableItem(kMemoryLimit, IsDlgButtonChecked(kLimitMemory) == 1);
}

void CGlobalPropertyPage::OnLimitDrawing() {
    const bool limited = IsDlgButtonChecked(kLimitDrawing) == 1;
    for (int button : kFrameRateButtons)
        EnableItem(button, limited);
}

void CGlobalPropertyPage::DoDataExchange(CDataExchange& exchange) {
    DDX_Check(exchange, kReloadLastProject, values.reloadLastProject);
    DDX_Check(exchange, kTVSafe, values.tvSafe);
    DDX_Check(exchange, kTitleSafe, values.titleSafe);
    DDX_Check(exchange, kLimitMemory, values.limitMemory);
    DDX_Text(exchange, kMemoryLimit, values.memoryLimit);
    // The range check is made whether or not the limit is switched on.
    DDV_MinMaxUInt(exchange, values.memoryLimit, kLowestMemoryLimitKB, kHighestMemoryLimitKB);
    DDX_Check(exchange, kLimitDrawing, values.limitDrawing);
    // Only the first button is named; interruptChoice holds the choice for the group.
    DDX_Radio(exchange, kFrameRateButtons[0], values.interruptChoice);
}
