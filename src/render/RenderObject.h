// The bases of everything the renderer's bounding hierarchy holds: RObject, the node BinNode,
// and BaseObject, the render part that placed models and their segments carry.
#pragma once

#include <cstdint>

// Render types answered by RObject::GetType.
constexpr int kRenderTypeBaseObject = 0;
constexpr int kRenderTypeSegment = 20;
constexpr int kRenderTypeFigure = 25;
constexpr int kRenderTypeBinNode = 28;

class RObject {
public:
    virtual ~RObject() = default;
    virtual int GetType() const = 0;
};

// A node of the bounding hierarchy: an axis-aligned box over the nodes of its child list.
class BinNode : public RObject {
public:
    int GetType() const override { return kRenderTypeBinNode; }
    // The box becomes the union of the children's boxes; a node without children keeps its
    // box.
    virtual void Update();
    virtual void Reset() {}

    float minimum[3] = {0, 0, 0};
    float maximum[3] = {0, 0, 0};
    // Not owned: the nodes are objects of the scene.
    BinNode* firstNode = nullptr;
    BinNode* nextNode = nullptr;
};

// Render flags that a placed model and a segment start with (0x1 clear).
constexpr std::uint32_t kInitialRenderFlags = 0x2 | 0x4 | 0x8 | 0x10;

class BaseObject : public BinNode {
public:
    int GetType() const override { return kRenderTypeBaseObject; }

    // The scene's render list, rebuilt from its figure list before rendering.
    BaseObject* nextRenderObject = nullptr;
    std::uint16_t renderKind = 0;
    std::uint32_t renderFlags = 0;
};
