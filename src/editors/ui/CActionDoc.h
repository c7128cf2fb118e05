// The document of an action window: a private scene holding one placed figure of a model and
// one action that plays an action cache of the project on it, at the document's own time. The
// cache and the model belong to the project; the scene, the figure and the action to the
// document. Motion capture records into it.
#pragma once

#include "capture/CaptureDocument.h"
#include "modeler/ui/CFigureDoc.h"

#include <cstdint>

class Action;
class ActionCache;
struct ActionFrameScene;

class CActionDoc : public CFigureDoc, public CaptureDocument {
public:
    // Save (57603), Save As (57604), Clear Action (32894), Create a pose (33049) and the two
    // captures (146, 148), each with its update; time 1 and no action until the scene is built.
    CActionDoc();
    // The action goes before the scene; a capture that remembers the document forgets it.
    ~CActionDoc() override;

    // File New: a new action of the current project (a new "Project1" when none is open) shown
    // on the model ChooseModel gives. False, nothing linked, when no action, model or scene
    // could be had.
    bool OnNewDocument() override;
    // The project's action of the file, else the file loaded into the Actions folder (an empty
    // path: a new action), then as File New; the file heads the recent files.
    bool OnOpenDocument(const std::string& path) override;
    Action* GetCurrentAction() const override { return action; }
    // The scene: a placed figure of `model`, current, and a private action on `cache` without
    // a place in the tree, cropped to the cache's frames; a cache with no channels yet is keyed
    // with the model's pose to clear with. The document takes the cache's name as its path.
    // False when memory ran out.
    bool BuildActionScene(ActionCache* cache, FigureCache* model, bool addToRecentFiles);

    // The action cache.
    VeskObject* GetRootObject() override;
    // The base's search first, then a control-point group of the model, then the cache (or
    // what refers to it) and its subtree.
    VeskObject* FindObject(const VeskObject* key) override;
    // An object inside the root's tree is known without searching the tree, which a scene of
    // hundreds of placed objects makes long.
    bool ContainsObject(const VeskObject* key) override;
    bool IsDocumentOf(const VeskObject* object) override;
    // The window closes with its action cache or its model.
    bool DependsOnObject(const VeskObject* object) override;
    VeskObject* GetWindowRecordObject() override { return GetRootObject(); }
    VeskObject* GetWindowRecordFigure() override;
    void KeyPoseToClearWith() override;

    // ---- the capture document
    float GetTime() const override { return time; }
    // Stores the time and shows its whole part in the frame bar.
    void SetTime(float t) override;
    Figure* GetFigure() const override { return figure; }
    void RedrawViews() override { CVeskDoc::RedrawViews(); }
    void DrawViewsNow() override;

    ActionCache* GetActionCache() const;
    // Keys every channel `source` (a pose, or the model's pose to clear with) holds into the
    // action at the document's time: each keyed item of a bone's channel (read at frame 1) and
    // a copy of each of its constraints, and the nine items of each muscle channel. Unkeyed
    // items are left alone. The figure is bound again afterwards.
    void KeyChannelsFromObject(VeskObject* source);
    // A new pose "Pose<n>" of the model (the model's "Poses" folder made first when it has
    // none) holding frame 1 of every bone the action animates, at the frame bar's time, and,
    // when the action has a muscle channel folder, of every selected control point.
    void OnCreatePose();

    // ---- the action clipboard (Cut 57635, Copy 57634, Paste 57637)
    // The action as the clipboard sees it: the selection, the document's time and the frame
    // bar's.
    ActionFrameScene FrameScene() const;
    void OnCopy();
    // Copy, then the keys at the whole frame of the frame bar's time go.
    void OnCut();
    void OnPaste();
    // Removes the keys at `frame` (counted from 1) from every skeletal and muscle channel of the
    // action; the figure is bound again and the views redraw.
    void RemoveKeysAtFrame(std::int16_t frame);
    // After a paste, a cut or a dropped pose: the views, and the channel windows listing the
    // action's channels, show the keys as they are now.
    void ShowChangedKeys();

    Action* action = nullptr;
    float time = 1.0f;

private:
    void AddActionCommands();
    void AddClipboardCommands();
};
