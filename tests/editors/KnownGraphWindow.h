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

// The view's window sized and its graph mapped so, then drawn; false when the window did not
// take the size.
inline bool UseKnownGraph(CChannelView& graph) {
    CMDIChildWnd* windowFrame = CMDIChildWnd::FrameOfView(&graph);
    windowFrame->resize(windowFrame->size() + QSize(400, 300) - graph.GetViewWindow()->size());
    QApplication::processEvents();
    RenderInfo& mapping = *graph.renderInfo;
    mapping.panX = mapping.panY = 0;
    mapping.aspect = 0.2f;
    mapping.SetScale(10);
    if (CChannelDoc* document = graph.GetChannelDocument())
        document->RedrawViews();
    return graph.GetViewWindow()->size() == QSize(400, 300);
}

// The view of the item's new channel window; null when none opens at the size.
inline CChannelView* OpenKnownGraphWindow(ChannelItem& item) {
    CChannelDoc* curve = OpenChannelItemWindow(item);
    CChannelView* graph = curve ? curve->GetChannelView() : nullptr;
    return graph && UseKnownGraph(*graph) ? graph : nullptr;
}

inline QPoint KnownGraphPixel(float frame, float value) {
    return QPoint(int(std::lround(1 + 10 * frame)), int(std::lround(300 - 2 * value)));
}
