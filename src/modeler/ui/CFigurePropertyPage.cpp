// The Modeling page.
#include "modeler/ui/CFigurePropertyPage.h"

#include "framework/DataExchange.h"
#include "render/interactive/ModelViewPreferences.h"

namespace {

// These numbers tie the page to its dialog template and controls, and must change together with
// the template.
constexpr int kModelingPageTemplate = 103;
constexpr int kDisplayGrid = 1113;
constexpr int kDisplayMarkers = 1115;
constexpr int kDisplayNormals = 1116;
constexpr int kGridSpacing = 1121;
constexpr int kLatheCrossSections = 1122;

} // namespace

CFigurePropertyPage::CFigurePropertyPage() : CSettingsPropertyPage(kModelingPageTemplate) {}

// The settings are copied into the page's fields and go back only through ApplySettings, so
// editing the page leaves the preferences alone until then. The switches become 0 or 1 because the
// check box fields are ints.
void CFigurePropertyPage::ReadSettings() {
    gridSpacing = ModelViewPreferences.GridSpacing;
    latheCrossSections = ModelViewPreferences.LatheCrossSections;
    showGrid = ModelViewPreferences.ShowGrid ? 1 : 0;
    showMarkers = ModelViewPreferences.ShowMarkers ? 1 : 0;
    showNormals = ModelViewPreferences.ShowNormals ? 1 : 0;
}

void CFigurePropertyPage::ApplySettings() {
    ModelViewPreferences.GridSpacing = gridSpacing;
    // The narrowing loses nothing for a number that passed the range check in DoDataExchange,
    // whose upper limit of 100 is far below what 16 bits hold.
    ModelViewPreferences.LatheCrossSections = static_cast<std::uint16_t>(latheCrossSections);
    ModelViewPreferences.ShowGrid = showGrid != 0;
    ModelViewPreferences.ShowMarkers = showMarkers != 0;
    ModelViewPreferences.ShowNormals = showNormals != 0;
}

void CFigurePropertyPage::DoDataExchange(CDataExchange& exchange) {
    DDX_Check(exchange, kDisplayGrid, showGrid);
    DDX_Check(exchange, kDisplayMarkers, showMarkers);
    DDX_Check(exchange, kDisplayNormals, showNormals);
    DDX_Text(exchange, kGridSpacing, gridSpacing);
    // Each range check stands right after the exchange of its own field, so that it tests the
    // value just read from the control.
    DDV_MinMaxFloat(exchange, gridSpacing, kSmallestModelGridSpacing, kLargestModelGridSpacing);
    DDX_Text(exchange, kLatheCrossSections, latheCrossSections);
    DDV_MinMaxInt(exchange, latheCrossSections, kFewestLatheCrossSections, kMostLatheCrossSections);
}
