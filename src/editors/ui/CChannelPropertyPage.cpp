// The Channel page of the Options sheet.
#include "editors/ui/CChannelPropertyPage.h"

#include "framework/DataExchange.h"
#include "render/interactive/ChannelViewPrefs.h"
#include "shell/prefs/CVK3DPropertySheet.h"

namespace {

// Carries one check box between the Options sheet and the global ChannelGridOn, with `grid` as the
// value in between: ReadSettings fills it, DoDataExchange ties it to the control, and
// ApplySettings writes it back.
constexpr int kChannelOptionsTemplate = 1553;
constexpr int kDisplayChannelGrid = 1366;

} // namespace

CChannelPropertyPage::CChannelPropertyPage() : CSettingsPropertyPage(kChannelOptionsTemplate) {}

void CChannelPropertyPage::ReadSettings() {
    grid = ChannelGridOn;
}

void CChannelPropertyPage::ApplySettings() {
    // Whatever non-zero value `grid` holds, the global receives exactly 1.
    ChannelGridOn = grid ? 1 : 0;
}

void CChannelPropertyPage::DoDataExchange(CDataExchange& exchange) {
    DDX_Check(exchange, kDisplayChannelGrid, grid);
}

void RegisterChannelOptionsPage() {
    RegisterOptionsPage(kOptionsChannelPage,
                        [] { return std::make_unique<CChannelPropertyPage>(); });
}
