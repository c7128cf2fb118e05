// The action document: its set-up over a private scene, its binding to the action cache, the
// cache's own commands and the motion capture into it.
#include "editors/ui/CActionDoc.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/Pose.h"
#include "app/FindObjectInTree.h"
#include "app/Project.h"
#include "capture/CaptureControl.h"
#include "choreography/Chor.h"
#include "foundation/StringMessages.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"
#include "platform/ids/ActionCommandIds.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CFrameBar.h"

#include <QWidget>

namespace {

// The frame an action spans on the frame bar and in the scene: frames are 16-bit.
std::int16_t CacheFrames(const ActionCache& cache) {
    return cache.frameCount;
}

} // namespace

CActionDoc::CActionDoc() {
    AddActionCommands();
    AddClipboardCommands();
}

CActionDoc::~CActionDoc() {
    // The capture control holds a plain pointer to its document. It is cleared only when it points
    // here, so that another document's capture keeps its target.
    if (GetCaptureDocument() == this)
        SetCaptureDocument(nullptr);
    // The action has no place in the project tree, so the document has to delete it itself.
    delete action;
    action = nullptr;
}

// The handlers fetch the cache when they run instead of keeping it, because BuildActionScene
// replaces the action and there is none before the first scene.
void CActionDoc::AddActionCommands() {
    OnCommand(kCommandFileSave, [this] {
        if (ActionCache* cache = GetActionCache())
            cache->SaveFile();
    });
    OnUpdate(kCommandFileSave, [this](CommandUpdate& update) {
        const ActionCache* cache = GetActionCache();
        // An embedded action has no file of its own to save to, and an unmodified one has nothing
        // new to write.
        update.Enable(cache && !cache->IsEmbedded() && cache->IsSubtreeModified());
    });
    OnCommand(kCommandFileSaveAs, [this] {
        if (ActionCache* cache = GetActionCache())
            cache->SaveFileAs();
    });
    OnCommand(kCommandClearAction, [this] {
        if (ActionCache* cache = GetActionCache())
            cache->HandleCommand(kCommandClearAction, 0);
    });
    OnUpdate(kCommandClearAction, [this](CommandUpdate& update) {
        const ActionCache* cache = GetActionCache();
        update.Enable(cache && cache->GetFirstChild());
    });
    OnCommand(kCommandCreatePose, [this] { OnCreatePose(); });
    OnCommand(kCommandCaptureSequence, [this] { StartCapture(*this); });
    OnCommand(kCommandCaptureSingleFrame, [this] { CaptureSingleFrame(*this); });
}

bool CActionDoc::OnNewDocument() {
    Project* project = CurrentOrNewProject();
    ActionCacheContainer* folder = project ? project->GetActionsFolder() : nullptr;
    ActionCache* cache = folder ? folder->NewActionCache(true) : nullptr;
    if (!cache)
        return false;
    FigureCache* model = ActionCache::ChooseModel();
    if (!model || !BuildActionScene(cache, model, false))
        return false;
    // The document is entered last, so one whose scene could not be built never appears among the
    // open documents.
    GetOpenDocuments().Add(this);
    return true;
}

bool CActionDoc::OnOpenDocument(const std::string& path) {
    if (path.empty())
        return OnNewDocument();
    bool made = false;
    Project* project = CurrentOrNewProject(&made);
    if (!project)
        return false;
    String name(path.c_str());
    ActionCache* cache = FindOrLoadActionCache(name, project->GetActionsFolder(), true);
    if (!cache)
        return false;
    FigureCache* model = ActionCache::ChooseModel();
    // Unlike a new action, one opened from a path goes into the recent files, hence the true.
    if (!model || !BuildActionScene(cache, model, true))
        return false;
    // Only a project made for this very open has its marks cleared; one that was already open
    // keeps them.
    if (made)
        ClearJoiningMarks(*project);
    GetOpenDocuments().Add(this);
    return true;
}

bool CActionDoc::BuildActionScene(ActionCache* cache, FigureCache* model, bool addToRecentFiles) {
    // The old action goes first, so after a failure below the document has no action and
    // GetActionCache answers null.
    delete action;
    action = nullptr;
    if (!cache || !BuildModelScene(model, false))
        return false;
    SetPathName(cache->GetName().CStr(), addToRecentFiles);
    // The document's action has no place in the tree: it is the window's, not the project's.
    action = Action::ActionWithOwner(nullptr, cache);
    if (!action)
        return false;
    // The action was made without an owner, so its link up to the figure is set by hand.
    action->SetParent(figure);
    // Frames count from 1 and the end is included: a cache of 30 frames gives a crop of 1 to 30, a
    // length of 30 and a scene of 30 frames.
    action->cropStart = action->startFrame = 1;
    action->cropEnd = CacheFrames(*cache);
    action->length = action->cropEnd;
    if (auto* madeScene = dynamic_cast<Chor*>(scene))
        madeScene->frameCount = action->cropEnd;
    figure->firstAction = action;
    figure->boundAction = action;
    // An action without children is keyed from the model's pose, if it has one. This comes before
    // the binding below, so that channels keyed here are there to be bound.
    if (!cache->GetFirstChild())
        if (PoseCache* pose = model->FindPoseToClearWith())
            KeyChannelsFromObject(pose);
    figure->PrepareKinematicChains();
    // Earlier bindings are dropped before the new action's channels are bound, and the transforms
    // are updated last so that they follow the new channels.
    figure->UnbindActions();
    figure->BindActionChannels(action);
    figure->UpdateTransforms();
    return true;
}

ActionCache* CActionDoc::GetActionCache() const {
    return action ? action->cache : nullptr;
}

VeskObject* CActionDoc::GetRootObject() {
    return GetActionCache();
}

VeskObject* CActionDoc::FindObject(const VeskObject* key) {
    if (VeskObject* found = CVeskDoc::FindObject(key))
        return found;
    // A control-point group of the model shown is selected in these views too: in Muscle mode
    // its handles key the action.
    if (key && key->GetTypeId() == kTypeGroupObject && GetModel() && key->GetParent() == GetModel())
        return const_cast<VeskObject*>(key);
    ActionCache* cache = GetActionCache();
    if (!cache || !key)
        return nullptr;
    // A key that the cache merely refers to also answers with the cache itself; its children are
    // searched only after that.
    if (cache->IsOrRefersTo(key))
        return cache;
    return FindObjectInTree(cache->GetFirstChild(), key);
}

bool CActionDoc::ContainsObject(const VeskObject* key) {
    // The base's search, which comes first, finds every object of the root's tree.
    const VeskObject* root = GetRootObject();
    // Climbing from the key to the root takes as many steps as the key is deep, however large the
    // tree is. The key may be the root itself; only a miss pays for the base's search.
    for (const VeskObject* above = key; above && root; above = above->GetParent())
        if (above == root)
            return true;
    return CVeskDoc::ContainsObject(key);
}

bool CActionDoc::IsDocumentOf(const VeskObject* object) {
    // The null test matters: without an action the cache is null too, and a null object would
    // otherwise match.
    return object && object == GetActionCache();
}

bool CActionDoc::DependsOnObject(const VeskObject* object) {
    return object && (object == GetActionCache() || object == GetModel());
}

VeskObject* CActionDoc::GetWindowRecordFigure() {
    return GetModel();
}

void CActionDoc::KeyPoseToClearWith() {
    FigureCache* model = GetModel();
    // Unlike the keying in BuildActionScene, this does not ask whether the action already has
    // children.
    if (PoseCache* pose = model ? model->FindPoseToClearWith() : nullptr)
        KeyChannelsFromObject(pose);
}

void CActionDoc::SetTime(float t) {
    time = t;
    // The document keeps the fraction while the frame bar gets a whole frame, cut toward zero:
    // 12.9 shows as 12.
    if (CMainFrame* frame = GetMainFrame())
        frame->GetFrameBar().SetFrame(static_cast<int>(t));
}

void CActionDoc::DrawViewsNow() {
    for (CVeskView* view : VeskViewsOf(*this)) {
        view->DrawNow();
        // Qt's repaint paints before it returns, where update would wait for the event loop, so
        // the views are current even inside a long-running command.
        if (QWidget* window = view->GetWidget())
            window->repaint();
    }
}
