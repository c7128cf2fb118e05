// The material definition: its tree and the animation of the tree at a time.
#include "materials/MaterialCache.h"

#include "foundation/IconImage.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNode.h"
#include "platform/HostServices.h"

MaterialCache::MaterialCache() = default;

MaterialCache::MaterialCache(const String& path) {
    SetName(path);
    if (MaterialCacheContainer* folder = GetProjectMaterialsFolder())
        folder->AppendChild(this);
}

MaterialCache::~MaterialCache() {
    // The documents go first, while the tree they depend on still exists.
    Host().Workspace().CloseDependentDocuments(*this);
    DeleteChain(GetFirstChild());
    delete thumbnail;
}

MaterialNode* MaterialCache::GetRootNode() const {
    return AsMaterialNode(GetFirstChild());
}

void MaterialCache::AnimateAt(float time) {
    // Leaves the nodes' animated flags uncleared; AnimateForShading clears them before it calls
    // this.
    lastAnimationTime_ = time;
    if (MaterialNode* root = GetRootNode())
        root->Animate(time);
    SetFlags(ObjectFlags::Evaluated);
}

void MaterialCache::AnimateForShading(float time) {
    MaterialNode* root = GetRootNode();
    // The flag covers the first use: the remembered time starts at 0, so a first request for time
    // 0 would otherwise look already done.
    if (!HasFlags(ObjectFlags::Evaluated) || lastAnimationTime_ != time) {
        for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling())
            if (MaterialNode* node = AsMaterialNode(child))
                node->ClearAnimatedFlags();
        AnimateAt(time);
    }
    // Runs at an unchanged time too, to reach nodes whose flag was cleared since or that the
    // root's Animate did not pass on to.
    if (root)
        root->AnimateShadedNodes(time);
}
