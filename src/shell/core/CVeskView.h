// The base of every interactive view of the program: its render context and buffers, its
// dirty-rectangle presents, its mouse and key handling, and the commands every view answers
// first.
#pragma once

#include "app/WindowRecords.h"
#include "display/GARect.h"
#include "foundation/String.h"
#include "foundation/Vector.h"
#include "framework/CView.h"

#include <cstdint>
#include <functional>
#include <vector>

class CMenu;
class CVeskDoc;
class DisplayList;
class DisplayWindow;
class GABuffer;
class HitBox;
class Manipulator;
class RenderInfo;
struct ListNode;
class VeskObject;

constexpr std::uint32_t kViewActive = 0x4;
constexpr std::uint32_t kViewRightWhileLeft = 0x2;
constexpr std::uint32_t kViewLeftPressMark = 0x10;
// Cleared whenever the view is turned or fitted to bounds; derived views set and read it.
constexpr std::uint32_t kViewFitMark = 0x1;

class CVeskView : public CView, public WindowRecordTarget {
public:
    // Takes the render context the derived view made (owned; null leaves the view drawing
    // "Error").
    explicit CVeskView(RenderInfo* renderContext = nullptr);
    ~CVeskView() override;

    CVeskDoc* GetVeskDocument() const;

    // Makes the view's own buffer once the window exists; the buffers get their size at the
    // first resize, so a failed device leaves the view drawing "Error". The current object of
    // the project, when the document holds it, is selected in the view.
    void OnCreate() override;
    // Sizes the render context's buffer and the view's own buffer to the client area; true when
    // both were made.
    bool CreateViewBuffers();
    void OnSize(int cx, int cy) override;
    // Binds the document's scene, then (unless a project's window placements are being
    // restored, which set them) the view angle and the initial zoom, and draws.
    void OnInitialUpdate() override;
    // The active view shows its time in the frame bar and is marked active.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;

    // The one way a view is redrawn outside painting.
    void DrawNow() { OnDraw(); }
    // Draws the view; the views of the program draw through DrawView.
    virtual void OnDraw() {}
    // The shared draw body of the views: render, the clean copy renewed, overlays, present, and
    // the "FPS: " status text from the processor time it took; without a ready buffer, "Error".
    void DrawView();
    // Draws the view whole after a step of an edit or a drag: its clear reaches whatever was
    // drawn since the last whole draw, so the window shows just what a redraw of the view would.
    void DrawAfterStep();
    // Shows a change of the current object whose render has just drawn the scene (a rectangle
    // of it or all of it), the current object drawn again and its handles over it: the axes,
    // turned by the new handles, are drawn as a whole draw draws them, and what changed is
    // shown. A view that cannot draw now is drawn as after a step.
    void ShowSelectionChange();
    // While a render to files moves the scene's objects on its worker no view draws: a draw
    // asked for meanwhile keeps the view's picture and runs when the last hold ends.
    static void HoldSceneDraws();
    static void ReleaseSceneDraws();
    static bool SceneDrawsHeld();
    // Drawn over each render.
    virtual void DrawOverlays();

    // The drags of the move, zoom and turn modes, one call per press, move and release, at the
    // last mouse point. One drag runs at a time in the whole program.
    virtual void BeginPan();
    virtual void PanStep();
    virtual void EndPan();
    // Without the right button (or Alt) a zoom drag scales by the horizontal travel; with it, a
    // rubber band bounds the region to zoom in on, and a click opens the context menu.
    virtual void BeginZoomBox();
    virtual void ZoomBoxStep();
    virtual void EndZoomBox();
    // Turns the view as the bird's eye view; a view through a camera moves the camera by keys
    // at the frame bar's frame instead.
    virtual void BeginTurn();
    virtual void TurnStep();
    virtual void EndTurn();
    // The cursor of the command mode; true when the view chose one.
    virtual bool SetModeCursor();
    // The frame bar shows the view time's whole part. A view without a time of its own (a model,
    // a channel graph, a material) leaves the workspace's frame as it is.
    virtual void ShowFrameNumber() {}
    // Fits the view to what it shows.
    virtual void ZoomToFit() {}
    // Shift+Z fits the view and draws it; Z alone enters zoom mode.
    virtual void OnZoom();

    // Looks from another angle, camera or light: 0-6 the standard angles, 100 + n the scene's
    // n-th camera, 200 + n its n-th light. The zoom and pan of the standard angles are
    // remembered each; indices that name none of them change nothing.
    void ChangeViewIndex(int index);
    // The same, then the viewpoint, a fit for cameras and lights, and a redraw.
    void SetViewAngle(int index);
    // The document window's caption follows the view's angle.
    void RenewCaption();
    // Centres the two-dimensional box and fits it with a tenth to spare.
    void FitViewToBounds(const Vec2& minimum, const Vec2& maximum);
    // Rounds to the render context's grid while "Snap To Grid" is on.
    void SnapPointToGrid(float& x, float& y) const;
    void SnapVectorToGrid(Vec3& vector) const;
    // Adds to the display list the marked segments of the splines through the listed points,
    // clearing their marks, and a marker at each listed point; with `flags` bit 0x2 all in the
    // background colour (erasing). `overrideKind` replaces the segments' own subdivision kind
    // with `kind`. Stops at once when the view's render is aborted; runs on the drawing worker
    // while the user-interface thread waits.
    void DrawSplineNetwork(ListNode* list, DisplayList& displayList, int flags, bool overrideKind,
                           int kind);
    // The same for points that know their stack's top and carry no hook segments.
    void DrawSplineNetworkVariant(ListNode* list, DisplayList& displayList, int flags,
                                  bool overrideKind, int kind);
    virtual float GetViewTime() { return 1.0f; }
    // An object became the current one: a placed image (a decal, or a rotoscope of this view's
    // kind) whose parent the document edits gets the image's manipulator here; derived views
    // make the manipulators of their own objects.
    virtual void OnObjectSelected(VeskObject* object);
    // The object stops being current: the manipulator that edits it goes.
    virtual void OnObjectReleased(VeskObject* object);

    // ---- manipulators (CVeskViewManipulators.cpp). The view owns its chain; in practice it
    // holds one manipulator, the head, which is the view's current one.
    Manipulator* HeadManipulator() const;
    // The manipulator (owned; null for none) becomes the head, replacing the whole chain. The
    // replaced one may be the caller: it is deleted only once the outermost call into this
    // view's manipulators has returned. A grab of its handle ends.
    void SetManipulator(Manipulator* manipulator);
    // The first handle any manipulator of the chain reports at the point; null when none.
    HitBox* HitTestManipulators(int x, int y, int pass);
    // The protocol of a drag, for this view's mouse handlers and those of derived views: a hit
    // handle is grabbed and its drag begins (true); each move is one step of the grabbed
    // handle's drag; the release ends it and forgets the grab. `flags` are the mouse key flags
    // (Manipulator.h).
    bool GrabHandleAt(std::uint32_t flags, int x, int y, int pass);
    void DragGrabbedHandle(std::uint32_t flags, int x, int y, int chorKeys);
    void ReleaseGrabbedHandle(std::uint32_t flags, int x, int y);
    // The handle being dragged, one for all views; null when no drag runs.
    static HitBox* GrabbedHandle();
    // Makes `handle` the one being dragged and presses it, as a hit at the point would.
    void GrabHandle(HitBox* handle, std::uint32_t flags, int x, int y);
    // The last mouse point in view units at the view depth; false, the outputs unchanged, where
    // a perspective view has no such point (the depth at or behind the eye).
    bool MouseToViewPlane(float& outX, float& outY, float depth) const;
    // Every manipulator of the chain draws its object and handles again over a new render.
    void RefreshManipulators();
    // The manipulator mode commands; without a manipulator they do nothing.
    void OnStandardMode();
    void OnTranslateMode();
    void OnScaleMode();
    void OnRotateMode();
    // Called once by the first update.
    virtual void SetInitialZoom() { ZoomToFit(); }

    // ---- window placements of project files (CVeskViewPlacement.cpp)
    // The kind of record a project file keeps of this view's window (app/WindowRecords.h);
    // the base view is never recorded.
    virtual int GetWindowKind() { return kWindowKindNone; }
    // The view's part of its window's record: its kind, angle, mode, draw flags, and the zoom
    // and pan of every standard angle, the current angle's brought up to date first.
    void FillWindowRecord(WindowRecord& record);
    // One field of a reopened window's record. Values a hostile file gets wrong are refused: a
    // view index naming no angle, camera or light of the scene is 0, a mode outside 1-4 leaves
    // the mode, a zoom or pan that is not finite leaves the view's own. WindowPosition, the
    // last field, applies the angle's zoom and pan and places the frame.
    void ReadWindowRecordField(std::int32_t label, VeskStream& values) override;

    // True when a file dragged from a library window may be dropped on this view.
    virtual bool CanDropFile(const String&) { return false; }
    // Takes a file dropped from a library window at a client point.
    virtual void DropFile(const String&, int, int) {}
    // True when an object dragged from the project tree may be dropped on this view.
    virtual bool CanDropObject(VeskObject*) { return false; }
    // Takes an object dropped from the project tree at a client point.
    virtual void DropObject(VeskObject*, int, int) {}
    // Opens the view's context menu at a client point; its commands go to the view and its
    // document.
    virtual void ShowContextMenu(int x, int y);
    // Lets a derived view change the context menu before it opens.
    virtual void AdjustContextMenu(CMenu&) {}

    // Buttons: Alt with the left button stands for the right; every release ends a move, zoom
    // or turn, back in edit mode. Keys and buttons are read when they are used.
    void OnLeftButtonDown(int x, int y) override;
    void OnLeftButtonUp(int x, int y) override;
    void OnLeftButtonDoubleClick(int x, int y) override;
    void OnRightButtonDown(int x, int y) override;
    void OnRightButtonUp(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    bool OnSetCursor() override { return SetModeCursor(); }
    // The Edit Mode command (Escape): a drag of the view ends where its last step went; then,
    // in edit mode already, the manipulator returns to standard mode; otherwise edit mode.
    void OnEditMode();
    // Every button release ends a move, zoom or turn: back in edit mode with the arrow.
    void ReturnToEditMode();

    // A cursor of the program (resource id) or of the system (system cursor id).
    void SetResourceCursor(int id);
    void SetSystemCursor(int id);
    // A handle's cursor: ids below 32001 are the program's, the others the system's.
    void SetHandleCursor(int id);
    // The id of the cursor set last, negative for a system cursor; 0 before any.
    int CursorId() const { return cursorId_; }

    void PresentWhole();
    void PresentDirtyRect();
    // Lays the clean copy over the current dirty rectangle, its background colour letting the
    // render buffer show through.
    void OverlayDirtyRect();
    void RenderDirtyRect();
    void PresentAndRollDirtyRect();
    void PresentAxisCorner();
    // The axis gizmo drawn again over the clean picture and shown, turned for the manipulator
    // now at the head: a manipulator switched without a whole draw changes or erases it.
    void RedrawAxisCorner();
    void PresentRect(const GARect& rect);

    RenderInfo* renderInfo = nullptr;
    GABuffer* displayBuffer = nullptr;
    float zoom[7] = {-1, -1, -1, -1, -1, -1, -1};
    float panX[7] = {};
    float panY[7] = {};
    int lastMouseX = 0, lastMouseY = 0;
    std::int16_t clientLeft = 0, clientTop = 0, clientRight = 0, clientBottom = 0;
    std::uint32_t viewFlags = 0;
    // Seconds of processor time; tests put a clock of their own here.
    double (*processClock)() = nullptr;

protected:
    // Where presents go: the view's window.
    virtual DisplayWindow* PresentTarget();
    // The button and key flags of a mouse message (kMouseLeftButton, kMouseShift,
    // kMouseControl), read from the host when used.
    static std::uint32_t MouseKeyFlags();
    // Every step of a drag of the views begins here: the moves queued behind it are dropped,
    // so that a slow step answers the newest position, not a backlog; `x` and `y` become that
    // position, as do the last mouse place and the window's last point.
    void BeginDragStep(int& x, int& y);
    // A release where the drag's last step did not go (the moves to it were dropped): `step`
    // runs at the release point first, the button (left, or the right with `secondary`) still
    // held, as a move there would have, so that every drag ends where its button rose.
    void StepToRelease(int x, int y, bool secondary, const std::function<void()>& step);

private:
    friend class ManipulatorCall;
    // A draw was asked for while scene draws were held.
    bool drawHeld_ = false;
    void AddCommands();
    // The manipulator mode commands and the arrow keys' steps.
    void AddManipulatorCommands();
    // Deletes the replaced manipulators once no call into one is running.
    void DeleteRetiredManipulators();
    // The view-angle and draw-mode commands.
    void AddNavigationCommands();
    void EnterDragMode(int mode, int cursorId);
    // 1 where a handle's drag keys the objects' chor channels (a choreography view), else 0.
    int ChorKeys() const;
    // Draws the view again after a change of its viewpoint, drag or draw mode.
    void RedrawAfterViewChange();

    int cursorId_ = 0;
    std::vector<Manipulator*> retired_;
    int manipulatorCalls_ = 0;
};
