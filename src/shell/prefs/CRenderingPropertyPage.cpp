// The Rendering page.
#include "shell/prefs/CRenderingPropertyPage.h"

#include "app/DirtyRects.h"
#include "app/VeskApp.h"
#include "display/D3DGADriver.h"
#include "framework/DataExchange.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"

namespace {

// Moves the rendering settings between the page's controls and the live settings, and rebuilds
// view buffers when the display device changes. Settings travel through `values`: read before the
// sheet runs, exchanged with the controls by DoDataExchange and written back by ApplySettings. The
// device list bypasses `values`: reading the controls switches the driver at once, then rebuilds
// and redraws the open views. The driver is looked up again at each use; when it is null, the
// device list is left alone.
constexpr int kAntiAlias = 1025;
constexpr int kDither = 1018;
constexpr int kFlatShaded = 1021;
constexpr int kReflections = 1023;
constexpr int kShadows = 1024;
constexpr int kDevices = 1201;
constexpr int kFirstShadeButton = 1019;
constexpr int kFirstSubdivisionButton = 1356;
constexpr int kDeviceDither = 1385;
constexpr int kDepthCue = 1388;
constexpr int kShowDecals = 1382;
constexpr int kPerspectiveCorrection = 1383;
constexpr int kBilinearFiltering = 1384;

// Every view of every open document, in list order.
template <typename Visit> void ForEachOpenView(Visit visit) {
    // The next document is read only after the current one's views are visited, so a visitor must
    // not destroy that document. Views of other classes are skipped.
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CView* view : document->GetViews())
            if (auto* veskView = dynamic_cast<CVeskView*>(view))
                visit(*veskView);
}

} // namespace

// A null Driver also casts to null, so callers have just one pointer to test.
D3DGADriver* GetDisplayDriver() {
    return dynamic_cast<D3DGADriver*>(GetApp().Driver);
}

// The ready flag follows the outcome, so a failed creation also clears the flag left by an earlier
// success. The client area is marked dirty either way; a view without a RenderInfo is left
// untouched.
void RecreateViewBuffers(CVeskView& view) {
    RenderInfo* context = view.renderInfo;
    if (!context)
        return;
    if (view.CreateViewBuffers())
        context->SetFlags(kRenderBufferReady);
    else
        context->ClearFlags(kRenderBufferReady);
    DirtyWholeClient(*context, view.clientRight, view.clientBottom);
}

void RecreateAllViewBuffers() {
    ForEachOpenView([](CVeskView& view) { RecreateViewBuffers(view); });
}

void CRenderingPropertyPage::ReadSettings() {
    values = ReadRenderingSettings(GetDisplayDriver());
}

void CRenderingPropertyPage::ApplySettings() {
    ApplyRenderingSettings(values, GetDisplayDriver());
}

void CRenderingPropertyPage::FillDevices(D3DGADriver& driver) {
    ResetContent(kDevices);
    for (int index = 0; index < driver.DeviceCount(); ++index)
        AddString(kDevices, driver.Device(index).name);
    SetCurSel(kDevices, driver.CurrentDeviceIndex());
}

// FillDevices adds the names in driver order, so the selected row serves directly as the device
// index: row 1 is Device(1). With no selection the row is negative and nothing is switched.
void CRenderingPropertyPage::SwitchDevice(D3DGADriver& driver) {
    const int chosen = GetCurSel(kDevices);
    if (chosen < 0)
        return;
    // A failure stays in the driver's record; the views are rebuilt in any case.
    SelectRenderDevice(driver, chosen);
    ForEachOpenView([](CVeskView& view) {
        RecreateViewBuffers(view);
        view.DrawNow();
        view.RefreshManipulators();
    });
}

void CRenderingPropertyPage::DoDataExchange(CDataExchange& exchange) {
    if (D3DGADriver* driver = GetDisplayDriver())
        exchange.SaveAndValidate() ? SwitchDevice(*driver) : FillDevices(*driver);
    DDX_Check(exchange, kAntiAlias, values.antiAlias);
    DDX_Check(exchange, kDither, values.dither);
    DDX_Check(exchange, kFlatShaded, values.flatShaded);
    DDX_Check(exchange, kReflections, values.reflections);
    DDX_Check(exchange, kShadows, values.shadows);
    DDX_Radio(exchange, kFirstShadeButton, values.shadeChoice);
    DDX_Radio(exchange, kFirstSubdivisionButton, values.subdivisionChoice);
    DDX_Check(exchange, kDeviceDither, values.deviceDither);
    DDX_Check(exchange, kDepthCue, values.depthCue);
    DDX_Check(exchange, kShowDecals, values.showDecals);
    DDX_Check(exchange, kPerspectiveCorrection, values.perspectiveCorrection);
    DDX_Check(exchange, kBilinearFiltering, values.bilinearFiltering);
}
