// The Choreography page of the Options sheet.
#include "editors/ui/CChorPropertyPage.h"

#include "app/OptionSettings.h"
#include "framework/DataExchange.h"
#include "render/interactive/ChorViewPreferences.h"
#include "shell/prefs/CVK3DPropertySheet.h"

namespace {

// Carries three choreography view preferences from their globals into page fields, through the
// sheet's controls and back again. Registration hands the sheet a factory, so a new page is made
// whenever the sheet asks for one.
constexpr int kChorOptionsTemplate = 1554;
constexpr int kDisplayChorGrid = 1367;
constexpr int kChorGridSpacing = 1368;
constexpr int kDisplayChorMarkers = 1369;

} // namespace

CChorPropertyPage::CChorPropertyPage() : CSettingsPropertyPage(kChorOptionsTemplate) {}

void CChorPropertyPage::ReadSettings() {
    gridSpacing = ChorGridSpacing;
    // The check box exchange works on an int, so the switch becomes exactly 0 or 1 here and is
    // reduced the same way on its return.
    gridOn = ChorGridOn ? 1 : 0;
    displayMarkers = ChorDisplayMarkers ? 1 : 0;
}

void CChorPropertyPage::ApplySettings() {
    ChorGridSpacing = gridSpacing;
    ChorGridOn = gridOn ? 1 : 0;
    ChorDisplayMarkers = displayMarkers ? 1 : 0;
}

void CChorPropertyPage::DoDataExchange(CDataExchange& exchange) {
    DDX_Check(exchange, kDisplayChorGrid, gridOn);
    DDX_Check(exchange, kDisplayChorMarkers, displayMarkers);
    DDX_Text(exchange, kChorGridSpacing, gridSpacing);
    // The range check reads gridSpacing, so it has to follow the exchange that fills it.
    DDV_MinMaxFloat(exchange, gridSpacing, kLowestGridSpacing, kHighestGridSpacing);
}

void RegisterChorOptionsPage() {
    RegisterOptionsPage(kOptionsChoreographyPage,
                        [] { return std::make_unique<CChorPropertyPage>(); });
}

void UnregisterChorOptionsPage() {
    // An empty factory in the same slot replaces the one that made the page.
    RegisterOptionsPage(kOptionsChoreographyPage, {});
}
