// The stored definition of anything a scene places by shortcut: models, cameras, lights and
// null objects. It is the root of its own bone-definition tree and keeps the list of its
// placed instances.
#pragma once

#include "model/BoneCache.h"

class ScriptObject;

// One record of a definition's instance list.
struct InstanceLink {
    InstanceLink* next = nullptr;
    ScriptObject* instance = nullptr;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;
};

class ObjectCache : public BoneCache {
public:
    // Its own owner.
    ObjectCache();
    // Deletes the child definitions with their subtrees, then the placed instances made from
    // it.
    ~ObjectCache() override;

    // 0: renaming a placed definition does not rename its placed instances.
    int RenamesInstances() const override { return 0; }
    // The tangent refresh of the definition's control points; a definition without any does
    // nothing.
    virtual void RecomputeTangents() {}

    // Pushes a record for a new instance at the head of the list; false when memory runs out.
    bool AddInstance(ScriptObject* instance);
    // Unlinks and frees the record of `instance`, if any.
    void RemoveInstance(ScriptObject* instance);

    // After the definition changed: every placed instance is evaluated again and the views of
    // the documents showing it are redrawn.
    void UpdateInstances();

    // Newest first.
    InstanceLink* instances = nullptr;

protected:
    // The in-parent construction: the name, then appended as the parent's last child (which
    // marks the parent modified).
    void NameAndAppend(const String& name, VeskObject* parent);
};
