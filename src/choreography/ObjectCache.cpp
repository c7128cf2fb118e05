// Placed definitions: their instance lists and their destruction with their children and
// instances.
#include "choreography/ObjectCache.h"

#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "platform/HostServices.h"

#include <algorithm>
#include <vector>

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
    std::vector<CVeskDoc*> documents;
    for (InstanceLink* link = instances; link; link = link->next) {
        ScriptObject* instance = link->instance;
        instance->ClearFlags(ObjectFlags::Evaluated);
        instance->EvaluateChannels();
        Chor* scene = instance->GetChor();
        if (!scene)
            continue;
        for (CVeskDoc* document : Host().Workspace().DocumentsShowing(*scene))
            if (std::find(documents.begin(), documents.end(), document) == documents.end())
                documents.push_back(document);
    }
    if (!documents.empty())
        Host().Workspace().RedrawViews(documents);
}
