// The two rulers of a channel view: the frame ruler, a 24-pixel strip over the pane, and the
// value ruler, a 50-pixel strip to the view's left. They read the view's mapping whenever they
// draw and show a marker line where the mouse is over the view.
#pragma once

#include "editors/ChannelGraph.h"

#include <QWidget>

#include <vector>

class CChannelView;

class CRulerWnd : public QWidget {
public:
    static constexpr int kFrameRulerHeight = 24;
    static constexpr int kValueRulerWidth = 50;

    explicit CRulerWnd(CChannelView& owner);

    // The scale follows a change of the view's mapping; the marker is gone.
    void DrawScale();
    // The marker at a point of the view's client area (negative: none, on the frame ruler).
    virtual void SetMarker(int position) = 0;
    int Marker() const { return marker_; }
    // The ticks the ruler shows now, in the view's client coordinates.
    virtual std::vector<RulerTick> Ticks() const = 0;

protected:
    // Bevelled frame, scale with its labels, and the marker.
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawFrame(QPainter& painter) = 0;
    virtual void DrawScale(QPainter& painter) = 0;
    virtual void DrawMarker(QPainter& painter) = 0;
    void SetMarkerAndRepaint(int position);

    CChannelView& owner_;
    int marker_ = -1;
};

// Above the view, over the whole width of the pane: frame numbers.
class CHRulerWnd : public CRulerWnd {
public:
    using CRulerWnd::CRulerWnd;
    using CRulerWnd::DrawScale;
    void SetMarker(int x) override;
    std::vector<RulerTick> Ticks() const override;

protected:
    void DrawFrame(QPainter& painter) override;
    void DrawScale(QPainter& painter) override;
    void DrawMarker(QPainter& painter) override;
};

// Left of the view: values.
class CVRulerWnd : public CRulerWnd {
public:
    using CRulerWnd::CRulerWnd;
    using CRulerWnd::DrawScale;
    // Always drawn and kept: there is no hidden value marker.
    void SetMarker(int y) override;
    std::vector<RulerTick> Ticks() const override;

protected:
    void DrawFrame(QPainter& painter) override;
    void DrawScale(QPainter& painter) override;
    void DrawMarker(QPainter& painter) override;
};
