// A view's part of the window records of project files: what it writes, and each field it takes
// back when its window is reopened.
#include "shell/core/CVeskView.h"

#include "app/ViewNavigation.h"
#include "foundation/KeywordIds.h"
#include "foundation/VeskStream.h"
#include "framework/CMDIChildWnd.h"
#include "shell/core/FramePlacement.h"

#include <QMdiArea>
#include "render/RenderInfo.h"

#include <cmath>

namespace {

// One infinite or NaN value rejects the whole group, so callers never store part of a damaged
// field.
bool AllFinite(std::initializer_list<float> values) {
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

} // namespace

// The window kind is recorded even without a render context; the other fields then keep what the
// caller put there.
void CVeskView::FillWindowRecord(WindowRecord& record) {
    record.kind = GetWindowKind();
    if (!renderInfo)
        return;
    RenderInfo& context = *renderInfo;
    const int angle = context.viewKind;
    // The current view's zoom and pan live in the context, so they are copied into the arrays
    // first; otherwise the record would hold older values for the view on screen. Views past the
    // recorded angles are skipped.
    if (angle >= 0 && angle < kRecordedViewAngles) {
        zoom[angle] = context.Zoom();
        panX[angle] = context.panX;
        panY[angle] = context.panY;
    }
    record.currentView = context.viewKind;
    record.mode = static_cast<std::uint16_t>(context.viewMode.GetMode());
    record.wireframe = context.HasFlag(kRenderWireframe);
    record.shaded = context.HasFlag(kRenderShaded);
    for (int index = 0; index < kRecordedViewAngles; ++index) {
        record.zoom[index] = zoom[index];
        record.panX[index] = panX[index];
        record.panY[index] = panY[index];
    }
    // Takes the user's angles rather than the current ones, so the bird's-eye view is recorded
    // even while another view is showing.
    for (int axis = 0; axis < 3; ++axis)
        record.birdsEye[axis] = context.userViewAngles[axis];
}

// Takes one field per call. The window position applies the view index, zoom and pan read so far,
// so those fields have to come before it.
void CVeskView::ReadWindowRecordField(std::int32_t label, VeskStream& values) {
    if (!renderInfo)
        return;
    RenderInfo& context = *renderInfo;
    if (label >= kLabelFrontView && label <= kLabelBirdsEyeView) {
        // The view labels are consecutive, so the label two past kLabelFrontView fills entry 2 of
        // the arrays.
        const int angle = label - kLabelFrontView;
        float readZoom = 0, readPanX = 0, readPanY = 0;
        values.ReadFloat(readZoom).ReadFloat(readPanX).ReadFloat(readPanY);
        // The values are read into locals and tested together, so a bad number leaves the stored
        // zoom and pan alone.
        if (AllFinite({readZoom, readPanX, readPanY})) {
            zoom[angle] = readZoom;
            panX[angle] = readPanX;
            panY[angle] = readPanY;
        }
        // This label carries three more floats. They are read and judged on their own, even if the
        // zoom and pan were refused.
        if (label == kLabelBirdsEyeView) {
            float angles[3] = {};
            values.ReadFloat(angles[0]).ReadFloat(angles[1]).ReadFloat(angles[2]);
            if (AllFinite({angles[0], angles[1], angles[2]}))
                for (int axis = 0; axis < 3; ++axis)
                    context.userViewAngles[axis] = angles[axis];
        }
        return;
    }
    switch (label) {
    case kLabelCurrentView: {
        std::int16_t index = 0;
        values.ReadShort(index);
        // The scene may lack the recorded camera or light, in which case the view falls back to
        // index 0.
        context.viewKind = IsViewIndexInScene(context, index) ? index : std::int16_t(0);
        return;
    }
    case kLabelViewMode: {
        std::uint16_t mode = 0;
        values.ReadUShort(mode);
        // A mode outside the range is ignored and the present one stays.
        if (mode >= kViewModeModeling && mode <= kViewModeSkeletal)
            context.viewMode.SetMode(mode);
        return;
    }
    case kLabelWireframe:
    case kLabelShaded: {
        bool on = false;
        values.ReadBool(on);
        const std::uint32_t flag = label == kLabelWireframe ? kRenderWireframe : kRenderShaded;
        if (on)
            context.SetFlags(flag);
        else
            context.ClearFlags(flag);
        return;
    }
    case kLabelWindowPosition: {
        WindowPlacementRecord placement;
        values.ReadInt(placement.flags).ReadInt(placement.showCommand);
        // The order of this list is the order in which the values are read from the stream.
        for (std::int32_t* value : {&placement.minimizedX, &placement.minimizedY,
                                    &placement.maximizedX, &placement.maximizedY, &placement.left,
                                    &placement.top, &placement.right, &placement.bottom})
            values.ReadLong(*value);
        const int angle = context.viewKind;
        // A zoom that is zero or negative is not applied, and its pan is left out with it.
        if (angle >= 0 && angle < kRecordedViewAngles && zoom[angle] > 0) {
            context.SetZoom(zoom[angle]);
            context.panX = panX[angle];
            context.panY = panY[angle];
        }
        // Needed even when no zoom was applied, because the current-view field only stored the
        // index.
        context.ApplyViewAngle();
        if (CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(this)) {
            ApplyFramePlacement(*frame, placement);
            // A workbook keeps the placement as the window's own size and shows it filling the
            // document area, as it shows every window.
            if (frame->mdiArea() && frame->mdiArea()->viewMode() == QMdiArea::TabbedView) {
                MarkShownWhenSaved(*frame, placement);
                frame->showMaximized();
            }
            frame->OnUpdateFrameTitle(true);
        }
        return;
    }
    // An unknown label takes nothing from the stream.
    default:
        return;
    }
}
