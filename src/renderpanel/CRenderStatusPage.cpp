// The Status page: the finished frames' lines and the times and progress of the render.
#include "renderpanel/CRenderPage.h"

#include "render/output/RenderPanelRules.h"
#include "renderpanel/CRenderPanel.h"
#include "renderpanel/RenderPanelResources.h"

#include <QProgressBar>

namespace {

// Shows the figures of the render and lists its finished frames. The panel calls Refresh from its
// status timer and from calls the worker queues, so the widgets are touched on the panel's thread
// only.
void SetProgress(CDialog& page, int id, int percent) {
    if (auto* bar = qobject_cast<QProgressBar*>(page.GetDlgItem(id)))
        bar->setValue(percent);
}

} // namespace

CRenderStatusPage::CRenderStatusPage(CRenderPanel& panel)
    : CRenderPage(kDialogRenderStatusPage, panel) {}

bool CRenderStatusPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The page is built anew whenever its tab is chosen, so one opened during a render fills
    // itself here instead of waiting for the next tick.
    if (Panel().IsRendering())
        Refresh();
    return true;
}

void CRenderStatusPage::Refresh() {
    CatchUpFrames();
    // Nothing advances a frame's own progress while it renders: whole frames count.
    const RenderStatusValues values = StatusValuesAt(
        RenderClockSeconds(), Panel().Statistics().GetCounts(), Panel().ShownFrame(), 0.0f);
    SetItemText(kStatusCurrentFrame, values.currentFrame);
    SetItemText(kStatusCurrentTime, values.currentTime);
    SetItemText(kStatusAverageTime, values.averageTime);
    SetItemText(kStatusElapsedTime, values.elapsedTime);
    SetItemText(kStatusTimeLeft, values.estimatedLeft);
    SetProgress(*this, kStatusFrameProgress, values.framePercent);
    SetProgress(*this, kStatusAllFrames, values.rangePercent);
}

void CRenderStatusPage::ClearFrames() {
    ResetContent(kStatusFrames);
}

// The list's own length marks how far it has got: with 3 lines listed, it asks for those from
// index 3 on. Nothing else may be added to the list, and ClearFrames restarts it at 0.
void CRenderStatusPage::CatchUpFrames() {
    const std::vector<String> lines =
        Panel().Statistics().FrameLinesFrom(static_cast<std::size_t>(GetCount(kStatusFrames)));
    if (lines.empty())
        return;
    for (const String& line : lines)
        AddString(kStatusFrames, line.CStr());
    SetCurSel(kStatusFrames, GetCount(kStatusFrames) - 1);
}
