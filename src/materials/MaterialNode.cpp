// The material node base: ownership of the subtree and channel, the blending rule and the
// animation walks.
#include "materials/MaterialNode.h"

#include "materials/AttributeGroups.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/TurbulenceNode.h"

#include <cmath>

// Gives material nodes their shared behaviour: a node's surface is a mix of what its first two
// children give, weighted by its own pattern value. Shade animates the node if needed, lets each
// child fill a separate record, and has BlendPartialSets lay the mix over the caller's record.
// AnimateShadedNodes takes the same path in advance, so a later Shade finds the nodes marked.
// Places in the child list carry meaning: the first two children are blended and the third may be
// a turbulence node. Marked nodes keep their parameters until ClearAnimatedFlags runs.
bool IsMaterialNodeType(int typeId) {
    return (typeId >= kTypeAttributeNode && typeId <= kTypeTurbulenceNode) ||
           typeId == kTypeBlobbyNode;
}

// The cast rests on the type test alone, which accepts 49 to 54 and 56. A node class with another
// code would be skipped by the walks that use this function, just as a channel (60) is.
MaterialNode* AsMaterialNode(VeskObject* object) {
    return object && IsMaterialNodeType(object->GetTypeId()) ? static_cast<MaterialNode*>(object)
                                                             : nullptr;
}

float ClampParameter(float value, float lowest, float highest) {
    // Written as a negated comparison because NaN fails every comparison and so ends up at
    // `lowest`.
    if (!(value >= lowest))
        return lowest;
    return value > highest ? highest : value;
}

float RaiseParameter(float value, float lowest) {
    return value >= lowest ? value : lowest;
}

// Expects `t` within 0..1, the weight of `a`. With t = 0.25, a group set in both gives a * 0.25 +
// b * 0.75; a group set only in `a` gives a * 0.25 plus 0.75 of what `out` held; a group set in
// neither leaves `out` alone.
void BlendPartialSets(const SurfaceAttributes& a, const SurfaceAttributes& b, float t,
                      SurfaceAttributes& out) {
    float u = 1 - t;
    ForEachValueGroup(out, a, b,
                      [&](std::uint16_t bit, float* o, const float* va, const float* vb, int n) {
                          bool inA = (a.flags & bit) != 0;
                          bool inB = (b.flags & bit) != 0;
                          if (!inA && !inB)
                              return;
                          for (int i = 0; i < n; ++i) {
                              if (inA && inB)
                                  o[i] = va[i] * t + vb[i] * u;
                              else if (inA)
                                  o[i] = o[i] * u + va[i] * t;
                              else
                                  o[i] = vb[i] * u + o[i] * t;
                          }
                          // Marks the group as set, so a parent node that blends this record takes
                          // it into account.
                          out.flags |= bit;
                      });
    // The additive bit cannot be mixed, so it is copied from the heavier side, replacing the bit
    // in `out`; at t = 0.5 the test fails and `b` decides.
    const SurfaceAttributes& dominant = u < t ? a : b;
    out.flags = static_cast<std::uint16_t>((out.flags & ~kAttributeAdditive) |
                                           (dominant.flags & kAttributeAdditive));
}

MaterialNode::MaterialNode() = default;

MaterialNode::~MaterialNode() {
    DeleteChain(GetFirstChild());
}

void MaterialNode::ChildRemoved(VeskObject* child) {
    // The pointer is not cleared by the child's deletion itself; left set, it would make
    // GetOrCreateChannel return a deleted channel.
    if (child == channel_)
        channel_ = nullptr;
    VeskObject::ChildRemoved(child);
}

void MaterialNode::Animate(float) {}

float MaterialNode::Evaluate(float, float, float, float, float) const {
    return 0;
}

int MaterialNode::Shade(const Vec3& point, float facing, SurfaceAttributes& out, float detail,
                        float time) {
    SurfaceAttributes first;
    SurfaceAttributes second;
    // `time` counts only for a node not yet marked; a marked one keeps its parameters whatever
    // time is passed.
    if (!IsAnimated())
        Animate(time);
    if (MaterialNode* firstChild = FirstChildNode()) {
        firstChild->Shade(point, facing, first, detail, time);
        if (MaterialNode* secondChild = firstChild->NextSiblingNode())
            secondChild->Shade(point, facing, second, detail, time);
    }
    // The sign is dropped and the top is cut, so -0.3 weighs as 0.3 and 1.7 as 1; beyond 1 the
    // second child's weight, 1 - t, would turn negative.
    float t = std::fabs(Evaluate(point.x, point.y, point.z, facing, detail));
    if (t > 1)
        t = 1;
    BlendPartialSets(first, second, t, out);
    return 1;
}

void MaterialNode::GetExtent(Vec3& a, Vec3& b) const {
    a = Vec3(-1, 1, 0);
    b = Vec3(1, -1, 0);
}

MaterialNodeChannel* MaterialNode::GetOrCreateChannel() {
    if (channel_)
        return channel_;
    auto* channel = new MaterialNodeChannel(*this);
    if (!channel)
        return nullptr;
    AppendChild(channel);
    channel_ = channel;
    channel->AddToProjectTree(false);
    return channel;
}

TurbulenceNode* MaterialNode::AddTurbulence() {
    auto* turbulence = new TurbulenceNode;
    if (!turbulence)
        return nullptr;
    VeskObject* first = GetFirstChild();
    // GetTurbulence looks at the third place only, so the node goes in ahead of a channel already
    // standing there: A, B, channel becomes A, B, turbulence, channel.
    InsertChildAfter(turbulence, first ? first->GetNextSibling() : nullptr);
    turbulence->AddToProjectTree(true);
    return turbulence;
}

MaterialNode* MaterialNode::FirstChildNode() const {
    return AsMaterialNode(GetFirstChild());
}

MaterialNode* MaterialNode::NextSiblingNode() const {
    return AsMaterialNode(GetNextSibling());
}

const TurbulenceNode* MaterialNode::GetTurbulence() const {
    VeskObject* child = GetFirstChild();
    for (int i = 0; i < 2 && child; ++i)
        child = child->GetNextSibling();
    return child && child->GetTypeId() == kTypeTurbulenceNode
               ? static_cast<const TurbulenceNode*>(child)
               : nullptr;
}

void MaterialNode::AnimateShadedNodes(float time) {
    if (!IsAnimated())
        Animate(time);
    if (MaterialNode* firstChild = FirstChildNode()) {
        firstChild->AnimateShadedNodes(time);
        if (MaterialNode* secondChild = firstChild->NextSiblingNode())
            secondChild->AnimateShadedNodes(time);
    }
}

void MaterialNode::ClearAnimatedFlags() {
    ClearFlags(ObjectFlags::Evaluated);
    // Reaches further than AnimateShadedNodes, which stops at two children: here the turbulence
    // node is reset too.
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling())
        if (MaterialNode* node = AsMaterialNode(child))
            node->ClearAnimatedFlags();
}

void MaterialNode::AnimateSiblingThenChild(float time) {
    // Neither call asks IsAnimated, unlike Shade, so a node already marked is animated again.
    if (MaterialNode* sibling = NextSiblingNode())
        sibling->Animate(time);
    if (MaterialNode* child = FirstChildNode())
        child->Animate(time);
}

Vec3 MaterialNode::PerturbedPoint(float x, float y, float z, float detail) const {
    Vec3 point(x, y, z);
    if (const TurbulenceNode* turbulence = GetTurbulence())
        return turbulence->Perturb(point, detail);
    return point;
}
