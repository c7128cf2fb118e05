// A material definition of the project: the tree of nodes under its root, kept in the project's
// Materials folder and stored in the project file or in a material file of its own.
#pragma once

#include "foundation/VeskObject.h"

struct IconImage;
class MaterialNode;

class MaterialCache : public VeskObject {
public:
    static constexpr int kTypeId = 18;

    // The reader's cache: no name, no tree.
    MaterialCache();
    // A cache for a material file: named `path` and appended to the current project's Materials
    // folder (when there is a current project).
    explicit MaterialCache(const String& path);
    // Closes the documents that depend on the cache, then deletes the whole tree.
    ~MaterialCache() override;

    int GetTypeId() const override { return kTypeId; }

    // The first child: the root of the tree; null when the first child is no node.
    MaterialNode* GetRootNode() const;
    // Animates the root at `time` (the root passes it on as its class does), remembers the time
    // and marks the cache animated. Particle systems call it for each particle's age.
    void AnimateAt(float time);
    // Brings the tree to `time` before it is shaded there. At a time other than the last one
    // (or before the first), every node's animated flag is cleared and the tree is animated
    // afresh, exactly as at its first use; at the same time only nodes whose flag was cleared
    // since (a key edited) are read again. Afterwards shading the root at `time` reads the tree
    // only, from any number of threads. Run it on one thread, before the shading starts.
    void AnimateForShading(float time);
    float GetLastAnimationTime() const { return lastAnimationTime_; }

    // The 32 x 32 thumbnail stored in the material file, or null. Owned.
    IconImage* thumbnail = nullptr;

private:
    float lastAnimationTime_ = 0;
};
