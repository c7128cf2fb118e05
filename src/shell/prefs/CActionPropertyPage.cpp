// The Action page.
#include "shell/prefs/CActionPropertyPage.h"

#include "framework/DataExchange.h"

namespace {

// Moves the action settings between the values member and the page's controls. The driver list is
// filled when the dialog starts, and one exchange function then names each control with its value
// and range.
constexpr int kDisplayGrid = 1126;
constexpr int kGridSpacing = 1124;
constexpr int kDisplayMarkers = 1115;
constexpr int kDisplayModel = 1185;
constexpr int kCaptureRate = 1188;
constexpr int kCaptureDriver = 1187;

} // namespace

// The driver names go in before the base class initialises, so the list is complete for whatever
// exchange follows.
bool CActionPropertyPage::OnInitDialog() {
    for (const char* name : kCaptureDriverNames)
        AddString(kCaptureDriver, name);
    return CSettingsPropertyPage::OnInitDialog();
}

void CActionPropertyPage::DoDataExchange(CDataExchange& exchange) {
    DDX_Check(exchange, kDisplayGrid, values.gridOn);
    DDX_Text(exchange, kGridSpacing, values.gridSpacing);
    // Each range check comes directly after the exchange of the value it tests, so on saving it
    // sees the number just read.
    DDV_MinMaxFloat(exchange, values.gridSpacing, kLowestGridSpacing, kHighestGridSpacing);
    DDX_Check(exchange, kDisplayMarkers, values.displayMarkers);
    DDX_Check(exchange, kDisplayModel, values.displayModelWhileCapturing);
    DDX_Text(exchange, kCaptureRate, values.captureRate);
    // The rate's range is told as a number, not as an integer.
    DDV_MinMaxFloat(exchange, static_cast<float>(values.captureRate), 0.0f,
                    static_cast<float>(kHighestCaptureRate));
    DDX_CBString(exchange, kCaptureDriver, values.captureDriver);
}
