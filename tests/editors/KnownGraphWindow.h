// A channel window on one item whose graph has a known mapping: 400 x 300 pixels at 10 pixels a
// frame and 2 a value unit, so that a key at stored frame f and value v lies at
// (1 + 10 f, 300 - 2 v).
#pragma once

#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/ViewWindow.h"
#include "render/RenderInfo.h"

#include <QApplication>
#include <QPoint>

#include <cmath>

// The view of the item's new channel window; null when none opens.
inline CChannelView* OpenKnownGraphWindow(ChannelItem& item) {
    CChannelDoc* curve = OpenChannelItemWindow(item);
    if (!curve)
        return nullptr;
    CChannelView* graph = curve->GetChannelView();
    CMDIChildWnd* windowFrame = CMDIChildWnd::FrameOfView(graph);
    windowFrame->resize(windowFrame->size() + QSize(400, 300) - graph->GetViewWindow()->size());
    QApplication::processEvents();
    RenderInfo& mapping = *graph->renderInfo;
    mapping.panX = mapping.panY = 0;
    mapping.horizontalScale = 10;
    mapping.aspect = 0.2f;
    mapping.verticalScale = 2;
    curve->RedrawViews();
    return graph;
}

inline QPoint KnownGraphPixel(float frame, float value) {
    return QPoint(int(std::lround(1 + 10 * frame)), int(std::lround(300 - 2 * value)));
}
