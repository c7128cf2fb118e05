// A placed object of a scene: a shortcut to a stored definition, with its own bone instances
// built from the definition's bone tree. It is the root bone of that tree.
#pragma once

#include "model/Bone.h"

class Chor;
class ObjectCache;

// Bits of ScriptObject::scriptFlags.
constexpr std::uint32_t kScriptOverridesDrawing = 0x1;
constexpr std::uint32_t kScriptDrawModeMask = 0x6;
constexpr std::uint32_t kScriptWireframe = 0x8;
constexpr std::uint32_t kScriptShaded = 0x10;
constexpr std::uint32_t kScriptCurrent = 0x20;

class ScriptObject : public Bone {
public:
    // The object factory's form: its own owner, nothing else set until its section is read.
    ScriptObject();
    // A shortcut to `cache`, appended quietly under `parent` (when given) and, with
    // `registerIt`, registered with the definition.
    ScriptObject(ObjectCache* cache, VeskObject* parent, bool registerIt);
    // Unlinks the object from its definition's instance list and from its scene's current
    // object, then deletes its children.
    ~ScriptObject() override;

    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;
    bool CanBeModified() const override { return true; }
    Bone* FirstChildBone() const override { return firstBone; }

    // Drops the per-control-point modifiers of the object; only placed models have any.
    virtual void ReleaseModifiers() {}

    // Builds the bone instances (when the object has a parent), pushes the object on the
    // definition's instance list and marks its pose for evaluation.
    void RegisterWithCache();
    // One instance per child definition, recursively, appended under this object.
    void BuildChildrenFromCache();
    // Deletes the bone instances with everything below them; other children stay.
    void DeleteBones();
    // Deletes the bone instances and builds them again from the definition.
    void RebuildHierarchy();
    // The rest matrices of this object and every bone below it.
    void UpdateTransforms();
    // The scene that holds the object, or null.
    Chor* GetChor() const;

    ObjectCache* cache = nullptr;
    Bone* firstBone = nullptr;
    Action* firstAction = nullptr;
    // The action last bound to the bones.
    Action* boundAction = nullptr;
    VeskObject* firstChorAction = nullptr;
    std::uint32_t scriptFlags = 0;
};

// The instance made for a child definition: a Segment for a segment definition; null for any
// definition this program cannot place yet.
Bone* CreateShortcutFromCache(BoneCache* definition);
// Instances of the child definitions of `definition` under `object`, recursively.
void CreateShortcutChildren(BoneCache* definition, Bone* object, ScriptObject* owner);
