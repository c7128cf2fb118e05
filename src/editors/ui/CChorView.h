// The view of a choreography window: the document's choreography at the document's time, in
// Directing mode (whole placed objects picked and moved) and in the model and action views'
// modes on the placed model the document edits; views through the scene's cameras and lights,
// listed in the context menu and cycled by command.
#pragma once

#include "editors/ui/CActionView.h"

class CChorDoc;
class Chor;
class PathFigure;
class ScriptObject;

// The first ids of the camera and light items of the context menu, which are also the cycling
// commands, and how many of each fit their id ranges (and their view kinds).
constexpr int kCommandCameraView = 30000;
constexpr int kCommandLightView = 30100;
constexpr int kMostListedCameras = 100;
constexpr int kMostListedLights = 400;
// View flag of a choreography view: a press the model or action view finds nothing for is
// left to the scene-object pick.
constexpr std::uint32_t kViewOfChoreographyScene = 0x8;

class CChorView : public CActionView {
public:
    // Its render context is a choreography one, in Directing mode, looking from the top.
    CChorView();

    CChorDoc* GetChorDocument() const;
    Chor* GetChor() const;

    // The Tools bar takes the tools of this view's mode when it holds another mode's.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    // Every placed model is marked for the view mode, then the scene draws.
    void OnDraw() override;
    // The scrub bar spans the choreography's frames, the frame bar shows the time.
    void ShowFrameNumber() override;
    // Through a camera: its 4:3 frame fills the view; through a light: scale 1; otherwise the
    // box of every placed object. Nothing for an empty scene.
    void ZoomToFit() override;
    // Three or more objects are fitted; fewer leave the scene's centre a little low at the
    // scale min(width, height) / 700.
    void SetInitialZoom() override;
    int GetWindowKind() override { return kWindowKindChor; }
    // While a path is being added: "Left drag to create path." and the path cursor.
    bool SetModeCursor() override;
    // A record may also name Directing mode; a window reopened through a camera or light fits
    // its frame once the record placed it.
    void ReadWindowRecordField(std::int32_t label, VeskStream& values) override;
    // Nothing for the camera or light the view looks through. Directing mode: the object's
    // manipulator (a path's or a placed object's), and the object becomes the document's
    // figure; other modes as the action view.
    void OnObjectSelected(VeskObject* object) override;
    // The scene's cameras, then its lights, each listed after a separator of its own on the
    // first sub-menu, the one looked through radio-checked.
    void AdjustContextMenu(CMenu& menu) override;
    // In Directing mode Next and Previous Object step through the placed objects, wrapping.
    bool HandleCommand(int id) override;
    bool HandleUpdate(CommandUpdate& update) override;

    void OnDirectingMode();
    // Cycle through the cameras (lights): the first press shows the remembered one, later ones
    // step on, wrapping. Nothing without one.
    void OnCameraView();
    void OnLightView();
    // The camera (light) of the menu item.
    void OnCameraViewN(int id);
    void OnLightViewN(int id);
    // The main frame remembers this view's mode and its Tools bar takes the mode's tools.
    void FillChorToolsBar();
    // Files dragged from the desktop are offered to the view as library drags are.
    void OnCreate() override;

    // ---- mouse (CChorViewInput.cpp). Directing mode picks, grabs and drags whole placed
    // objects and, in Add mode, starts a new path; Modeling and Bones modes go to the model
    // view, Muscle and Skeletal modes to the action view, and a press that found nothing there
    // picks a whole placed object. Alt with the left button stands for the right.
    void OnLeftButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnLeftButtonUp(int x, int y) override;
    void OnRightButtonDown(int x, int y) override;
    // The release of a left button pressed with Alt.
    void OnAltButtonUp(int x, int y);
    // The placed object under the point nearest the viewer, never the camera or light the view
    // looks through, selected in the project tree; while the last pick is kept (view flag
    // 0x1), the nearest one behind it. Null, nothing changed, when none is there.
    ScriptObject* PickSceneObject(int x, int y);
    // Tab: the model view's Group Connected in Modeling, Bones and Muscle modes; otherwise the
    // placed object behind the last pick.
    void OnChorGroupConnected();

    // ---- draw modes of placed objects (CChorViewDrawModes.cpp)
    // Draw-mode kinds: 1 Vector, 2 Bound, 3 Curved, 4 Invisible, 5 toggle shading, 6 toggle
    // wireframe. Every placed object of the scene takes the kind (a toggle inverts each
    // object's own bit) and its own draw mode; the current one's page is refilled.
    void SetDrawModeOfAll(int kind);

    // ---- drops (CChorViewDrops.cpp)
    // Model files (".mdl" in any case) only.
    bool CanDropFile(const String& path) override;
    // The project's model of the file, else the file loaded into the Objects folder, placed at
    // the point and selected; a file that is no model file places nothing.
    void DropFile(const String& path, int x, int y) override;
    // Placed objects and their definitions (models, cameras, lights, null objects).
    bool CanDropObject(VeskObject* object) override;
    // A new shortcut of the definition (of a placed object's definition) placed at the point.
    void DropObject(VeskObject* object, int x, int y) override;
    // Where the mouse ray meets the ground plane y = 0 in world space; where the ground is seen
    // edge-on, the point under the mouse at view depth 0. Always finite.
    Vec3 GetDropPoint(int x, int y);
    // Keys the object's position at the frame bar's time (and at frame 1 as well past it) to
    // the drop point, then the object is evaluated again with its constraints.
    void PlaceAtDropPoint(ScriptObject* object, int x, int y);

private:
    void AddChorViewCommands();
    void AddChorInputCommands();
    void AddDrawModeCommands();
    void OnDrawModeCommand(int kind);
    // Directing edit mode: a handle, else a placed object and its handle, else a rotoscope,
    // else the document's figure and the selection are cleared.
    void OnDirectingEditPress(int x, int y);
    // Add mode in Directing mode: a new path placed at the click, drawn in Modeling mode.
    void AddPathAt(int x, int y);
    // The release that ends the press of AddPathAt: a path whose points all lie on one place (a
    // click, a drag of no length) is no path, and goes as though it had never been made.
    void EndPathDrawing();
    // A press the model or action view passed on: a placed object's handle pressed, else a
    // rotoscope, else the selection cleared.
    void PickPassedOnPress(int x, int y);
    // No placed object at the point: a rotoscope of the scene is tried, else the current
    // object is deselected. True when a rotoscope was picked.
    bool PickRotoscopeOrDeselect(int x, int y);
    void StepPlacedObject(bool forward);
    int Mode() const;

    // The path AddPathAt made, until the release of its press; whether its scene was modified
    // before.
    PathFigure* drawnPath_ = nullptr;
    bool sceneModifiedBeforePath_ = false;
};
