// The view of a model window: it draws the document's figure through a model render context,
// switches between the modeling and bones view modes, keeps the main frame's Tools bar in step
// with the active view's mode, and makes the manipulator of the object that becomes current.
#pragma once

#include "app/ui/core/CVeskView.h"

#include <cstdint>

class CFigureDoc;
class Figure;

// Render to a file (33065) opens the render panel over the view; the views derived from this
// one inherit it.
// Switches the model views' normals.
constexpr int kCommandNormals = 33066;

class CFigureView : public CVeskView {
public:
    // Its render context is a model one, in modeling mode.
    CFigureView();

    CFigureDoc* GetFigureDocument() const;
    Figure* GetFigure() const;

    // Every bone is transformed again at the next draw and a stored bone pick is forgotten; a
    // shown window draws at once.
    void OnSize(int cx, int cy) override;
    // The posed-segment marks follow the view mode, then the view draws.
    void OnDraw() override;
    // An activated view whose mode is not the one the Tools bar was filled for fills it again.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    // The cursors of adding (points, locked points, bones), grouping, the lasso, rendering and
    // picking a constraint's target, each after the mode's status text.
    bool SetModeCursor() override;
    // A model with splines opens fitted to its content; an empty one at (smaller side) / 30.
    void SetInitialZoom() override;
    // Fits the view to the content bounds, with a tenth to spare; nothing for a figure without
    // bones or a box under 0.001 both ways.
    void ZoomToFit() override;
    int GetWindowKind() override { return kWindowKindFigure; }
    // In bones mode a stored bone gets its bone-cache manipulator; other objects as any view.
    void OnObjectSelected(VeskObject* object) override;
    // The add-bone mode's press adds a bone in bones mode.
    void OnLeftButtonDown(int x, int y) override;

    // The view-space box of the model's shown segments (their points, or their boxes when drawn
    // as bound boxes), grown into min/max; false for a figure without bones.
    bool GetContentBounds(Vec2& minimum, Vec2& maximum);

    // Modeling Mode: every document figure is evaluated again, the Tools bar takes the modeling
    // tools, the view draws. Nothing when the view is in modeling mode already.
    void OnModelingMode();
    // Bones Mode: the Tools bar takes the bones tools; a first bone never placed is laid along
    // its control points; the view draws. Nothing when the view is in bones mode already.
    void OnBonesMode();
    // The main frame remembers this view's mode and its Tools bar takes the mode's tools.
    void FillToolsBarForMode();

    // Remembered camera and light view kinds, for the choreography view.
    std::int16_t cameraViewKind = 100;
    std::int16_t lightViewKind = 200;

protected:
    // A derived view's own render context (owned) in place of the model one.
    explicit CFigureView(RenderInfo* renderContext);

private:
    void AddModeCommands();
    bool IsInViewMode(int mode) const;
};
