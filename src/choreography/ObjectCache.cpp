// Placed definitions: their instance lists and their destruction with their children and
// instances.
#include "choreography/ObjectCache.h"

#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "platform/HostServices.h"

void* InstanceLink::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void InstanceLink::operator delete(void* address) noexcept {
    GeneralFree(address);
}

ObjectCache::ObjectCache() {
    owner = this;
}

ObjectCache::~ObjectCache() {
    // A definition that is a bone of a model (a light, camera or null inside it) has bones in
    // the model's placed instances, which unregister from it as they go: they must go while it
    // is still whole, not when the bone definition's own destructor would reach them.
    if (owner && owner != this)
        DeleteInstanceBones(*owner);
    while (VeskObject* child = GetFirstChild()) {
        if (dynamic_cast<BoneCache*>(child))
            DeleteChain(child->GetFirstChild());
        delete child;
    }
    DeleteInstanceBones(*this);
    // Instances that survive (path figures) forget the definition.
    while (InstanceLink* link = instances) {
        instances = link->next;
        link->instance->cache = nullptr;
        link->instance->definition = nullptr;
        delete link;
    }
}

void ObjectCache::NameAndAppend(const String& name, VeskObject* parent) {
    SetName(name);
    if (parent)
        parent->AppendChild(this);
}

bool ObjectCache::AddInstance(ScriptObject* instance) {
    InstanceLink* link = new InstanceLink;
    if (!link)
        return false;
    link->instance = instance;
    link->next = instances;
    instances = link;
    return true;
}

void ObjectCache::RemoveInstance(ScriptObject* instance) {
    for (InstanceLink** link = &instances; *link; link = &(*link)->next) {
        if ((*link)->instance == instance) {
            InstanceLink* found = *link;
            *link = found->next;
            delete found;
            return;
        }
    }
}

void ObjectCache::UpdateInstances() {
    WorkspaceHost& workspace = Host().Workspace();
    for (InstanceLink* link = instances; link; link = link->next) {
        ScriptObject* instance = link->instance;
        instance->ClearFlags(ObjectFlags::Evaluated);
        instance->EvaluateChannels();
        workspace.RequestViewsOfObject(*instance, WorkspaceHost::ViewRequest::RenderChange);
    }
    workspace.RedrawAllViews();
}
