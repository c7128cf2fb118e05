// The project object: its folders, its current object, its declined files, its lifetime.
#include "app/Project.h"

#include "animation/ActionCacheContainer.h"
#include "foundation/MemoryPool.h"
#include "foundation/ObjectFactory.h"
#include "images/ImageCache.h"
#include "materials/MaterialCacheContainer.h"
#include "model/ObjectCacheContainer.h"
#include "platform/ids/AppStringIds.h"

namespace {

constexpr int kTreeImageProject = 24;
constexpr int kMenuProject = 183;
constexpr std::int32_t kHeaderObjects = 1400;
constexpr std::int32_t kHeaderActions = 1450;
constexpr std::int32_t kHeaderMaterials = 1500;
// The constraint classes by type code: the seven with one or two targets, then the path one.
constexpr int kTypeFirstOneTargetConstraint = 39;
constexpr int kTypeLastOneTargetConstraint = 45;
constexpr int kTypePathConstraint = 59;

Project* currentProject = nullptr;

Project* AsProject(VeskObject& object) {
    return object.GetTypeId() == Project::kTypeId ? static_cast<Project*>(&object) : nullptr;
}

} // namespace

Project::Project() {
    materials_ = new MaterialCacheContainer;
    objects_ = new ObjectCacheContainer;
    actions_ = new ActionCacheContainer;
    for (VeskObject* folder :
         {static_cast<VeskObject*>(materials_), static_cast<VeskObject*>(objects_),
          static_cast<VeskObject*>(actions_)})
        if (folder)
            AddChildQuiet(folder);
    ClearEmbedded();
}

Project::~Project() {
    if (GetTreeItem())
        Host().ProjectTree().ExpandItem(GetTreeItem(), false);
    // The channel windows show objects of every kind of the project: they close first.
    Host().Workspace().CloseDependentDocuments(*this);
    // While a project file is read its folders are out of the child list until the file names
    // them; those it never named are deleted on their own.
    std::vector<VeskObject*> unlinkedFolders;
    for (VeskObject* folder :
         {static_cast<VeskObject*>(materials_), static_cast<VeskObject*>(objects_),
          static_cast<VeskObject*>(actions_)})
        if (folder && !folder->IsLinked())
            unlinkedFolders.push_back(folder);
    DeleteChain(GetFirstChild());
    for (VeskObject* folder : unlinkedFolders)
        delete folder;
    // Images found missing or damaged while this project was open are looked for again by the
    // next one, as the names the user declined to locate go with this one.
    ForgetMissingImages();
    currentObject_ = nullptr;
    Host().Workspace().ShowObjectProperties(nullptr);
    if (currentProject == this) {
        currentProject = nullptr;
        Host().Workspace().UpdateFrameTitles();
    }
}

std::array<VeskObject*, 3> Project::Folders() const {
    return {materials_, objects_, actions_};
}

void* Project::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void Project::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

int Project::GetPropertyTitleId() const {
    return kStringProjectProperties;
}

bool Project::IsFileHeader(const Header& header) const {
    return header.id == kHeaderProject;
}

void Project::SetName(const String& name) {
    VeskObject::SetName(name);
    Host().Workspace().UpdateFrameTitles();
}

int Project::GetTreeImage() const {
    return kTreeImageProject;
}

int Project::GetContextMenuId() const {
    return kMenuProject;
}

VeskObject* Project::GetCurrentOneTargetConstraint() const {
    if (!currentObject_)
        return nullptr;
    int type = currentObject_->GetTypeId();
    return type >= kTypeFirstOneTargetConstraint && type <= kTypeLastOneTargetConstraint
               ? currentObject_
               : nullptr;
}

VeskObject* Project::GetCurrentPathConstraint() const {
    return currentObject_ && currentObject_->GetTypeId() == kTypePathConstraint ? currentObject_
                                                                                : nullptr;
}

void Project::DeselectCurrentObject(bool refresh) {
    if (!currentObject_)
        return;
    currentObject_->ClearFlags(ObjectFlags::Selected);
    currentObject_->Deselect();
    Host().Workspace().ClearPanelObject();
    currentObject_ = nullptr;
    Host().ProjectTree().SelectItem(0);
    if (refresh)
        Host().Workspace().ShowObjectProperties(nullptr);
}

bool Project::IsFileListed(const String& name) const {
    for (const String& listed : listedFiles_)
        if (listed.Equals(name))
            return true;
    return false;
}

void Project::AddListedFile(const String& name) {
    listedFiles_.insert(listedFiles_.begin(), name);
}

Project* GetCurrentProject() {
    return currentProject;
}

void SetCurrentProject(Project* project) {
    currentProject = project;
}

void RegisterProjectFolders(ObjectRegistry& registry) {
    registry.AddExisting(kHeaderObjects, [](VeskObject& reader) -> VeskObject* {
        Project* project = AsProject(reader);
        return project ? project->GetObjectsFolder() : nullptr;
    });
    registry.AddExisting(kHeaderActions, [](VeskObject& reader) -> VeskObject* {
        Project* project = AsProject(reader);
        return project ? project->GetActionsFolder() : nullptr;
    });
    registry.AddExisting(kHeaderMaterials, [](VeskObject& reader) -> VeskObject* {
        Project* project = AsProject(reader);
        return project ? project->GetMaterialsFolder() : nullptr;
    });
}
