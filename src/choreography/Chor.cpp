// The scene object: construction, destruction with its placed objects, its figure list, its
// place in the project tree, saving it on its own, and placing new and imported models.
#include "choreography/Chor.h"

#include "animation/Action.h"
#include "choreography/ChorAction.h"
#include "foundation/ApplicationSeam.h"
#include "foundation/MemoryPool.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/ids/ChoreographyStringIds.h"
#include "platform/ids/ObjectCommandIds.h"

namespace {

// Keeps a scene's lists in step with the objects placed in it. ChildLinked and ChildRemoved
// maintain the figure chain, which runs through the figures' own nextFigure, so a figure can be in
// only one such chain at a time. New and imported models first become definitions in the project's
// Objects folder and are then placed here as figures. Saving goes through the application seam,
// and the search by name covers placed objects together with their bone trees.
constexpr int kTreeImageChorFile = 41;
constexpr int kMenuChor = 169;

// Another child of the project whose title is the path's title (folder and extension left
// out, case ignored).
bool IsTitleTakenByOther(const VeskObject& chor, const String& path) {
    const VeskObject* parent = chor.GetParent();
    if (!parent)
        return false;
    const String title = path.GetTitle();
    // The choreography itself is skipped, so choosing its present title again does not count as a
    // clash.
    for (VeskObject* child = parent->GetFirstChild(); child; child = child->GetNextSibling())
        if (child != &chor && SameName(child->GetTitle(), title))
            return true;
    return false;
}

} // namespace

Chor::Chor() = default;

Chor* Chor::ChorWithFlag(bool ofProject) {
    Chor* scene = new Chor;
    // chorFlags starts with this bit set, so only a private scene has to change it.
    if (scene && !ofProject)
        scene->chorFlags &= ~kChorOfProject;
    return scene;
}

Chor::~Chor() {
    // Documents are closed while the scene still has its children, and the ray level goes before
    // the figures whose parts it was built over.
    Host().Workspace().CloseDependentDocuments(*this);
    ReleaseRayLevel();
    DeleteChain(GetFirstChild());
}

// Being noexcept, it may return null; the new expression then skips the constructor and gives
// null, which is what the test in ChorWithFlag relies on.
void* Chor::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void Chor::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

int Chor::GetPropertyTitleId() const {
    return kStringChorProperties;
}

int Chor::GetTreeImage() const {
    return IsEmbedded() ? 0 : kTreeImageChorFile;
}

int Chor::GetContextMenuId() const {
    return kMenuChor;
}

int Chor::GetDefaultCommand() const {
    return kCommandEdit;
}

CVeskDoc* Chor::OpenDocument() {
    return Host().Workspace().OpenObjectWindow(*this);
}

void Chor::ChildLinked(VeskObject* child) {
    // Runs ahead of the figure test because any placed object may carry cameras or lights in its
    // bones.
    ListObjectsOf(child);
    if (child->GetTypeId() != kTypeFigure)
        return;
    Figure* figure = static_cast<Figure*>(child);
    // Pushed at the head, so the latest comes first: after linking A and then B, firstFigure is B
    // and its nextFigure is A.
    figure->nextFigure = firstFigure;
    firstFigure = figure;
}

void Chor::ChildRemoved(VeskObject* child) {
    if (child == currentObject)
        currentObject = nullptr;
    UnlistObjectsOf(child);
    // Walks the links rather than the figures, so that removing the head needs no case of its own.
    // A child that is not in the chain matches nothing.
    for (Figure** link = &firstFigure; *link; link = &(*link)->nextFigure) {
        if (*link == child) {
            const Figure* leaving = *link;
            *link = (*link)->nextFigure;
            // The level chains the figure that leaves, and its systems name its bounds.
            ReleaseRayLevel();
            RemoveParticleSystemsOf(leaving);
            return;
        }
    }
}

bool Chor::SaveFile() {
    return GetApplicationSeam().SaveOwnFile(*this);
}

bool Chor::SaveFileAs() {
    String path = GetName();
    const OwnFileDialog dialog{kStringSaveChorAs, kStringChorSaveFilter, "cho", "CHO"};
    if (!GetApplicationSeam().AskOwnFileName(dialog, path, [this](const String& chosen) {
            return IsTitleTakenByOther(*this, chosen);
        }))
        return false;
    // The new name must be in place before SaveFile, which passes on only the scene. Once it is no
    // longer embedded, the project holds a reference to the file, so the parent is marked modified
    // too.
    ChangeName(path);
    GetApplicationSeam().AddToRecentFileList(GetName());
    SetModified();
    ClearEmbedded();
    if (GetParent())
        GetParent()->SetModified();
    return SaveFile();
}

Figure* Chor::NewModel() {
    ObjectCacheContainer* folder = GetProjectObjectsFolder();
    FigureCache* model = folder ? folder->NewModel(false) : nullptr;
    if (!model)
        return nullptr;
    Figure* figure = Figure::FigureFromCache(model, this, true);
    if (!figure)
        return nullptr;
    // The figure is linked quietly; the choreography is what changed.
    SetModified();
    figure->SelectTreeItem();
    Host().Workspace().RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::EnterModelingMode);
    return figure;
}

Figure* Chor::ImportModel() {
    ObjectCacheContainer* folder = GetProjectObjectsFolder();
    FigureCache* model = folder ? folder->ImportModel(false) : nullptr;
    if (!model)
        return nullptr;
    Figure* figure = Figure::FigureFromCache(model, this, true);
    if (!figure)
        return nullptr;
    SetModified();
    figure->SelectTreeItem();
    figure->UpdateModelBounds();
    Host().Workspace().RedrawViews(Host().Workspace().DocumentsShowing(*this));
    return figure;
}

bool Chor::ExtendFrames(float frame) {
    // Never shortens: at 30 frames, a call with 20 or 30 changes nothing and returns false, while
    // 45 makes the length 45.
    if (frameCount >= frame)
        return false;
    frameCount = frame;
    Host().Workspace().SetScrubRange(1, ClampFrame(frame));
    for (ScriptObject* placed = ScriptObject::FirstChildObject(this); placed;
         placed = ScriptObject::NextSiblingObject(placed))
        if (placed->firstChorAction)
            placed->firstChorAction->ExtendLastRanges(frame);
    return true;
}

namespace {

// Tests a bone, then everything below it, then its next sibling. The loop runs along siblings and
// the recursion goes down, so the call depth follows the depth of the tree. Plain bones fail the
// cast but are still searched beneath.
ScriptObject* FindPlacedInTree(Bone* node, const String& name) {
    for (; node; node = node->NextSiblingBone()) {
        ScriptObject* placed = dynamic_cast<ScriptObject*>(node);
        if (placed && SameName(placed->GetName(), name))
            return placed;
        if (ScriptObject* found = FindPlacedInTree(node->FirstChildBone(), name))
            return found;
    }
    return nullptr;
}

} // namespace

ScriptObject* Chor::FindObjectByName(const String& name) const {
    // Every placed object is visited, also those listed after a rotoscope.
    for (ScriptObject* placed = ScriptObject::FirstChildObject(this); placed;
         placed = ScriptObject::NextSiblingObject(placed)) {
        if (SameName(placed->GetName(), name))
            return placed;
        // An object's own tree is searched before the next placed object, so a match carried by an
        // earlier object wins over a later one placed directly in the scene.
        if (ScriptObject* found = FindPlacedInTree(placed->FirstChildBone(), name))
            return found;
    }
    return nullptr;
}
