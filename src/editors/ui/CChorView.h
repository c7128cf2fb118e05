// The view of a choreography window: the document's choreography at the document's time, in
// Directing mode (whole placed objects picked and moved) and in the model and action views'
// modes on the placed model the document edits; views through the scene's cameras and lights,
// listed in the context menu and cycled by command.
#pragma once

#include "editors/ui/CActionView.h"

class CChorDoc;
class Chor;

// The first ids of the camera and light items of the context menu, which are also the cycling
// commands, and how many of each fit their id ranges (and their view kinds).
constexpr int kCommandCameraView = 30000;
constexpr int kCommandLightView = 30100;
constexpr int kMostListedCameras = 100;
constexpr int kMostListedLights = 400;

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

private:
    void AddChorViewCommands();
    void StepPlacedObject(bool forward);
    int Mode() const;
};
