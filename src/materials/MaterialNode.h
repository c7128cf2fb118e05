// The node of a material tree: animated at a time from its parameter channel, evaluated to a
// pattern value at a point, and shaded into a partial set of surface attributes by blending what
// its first two children give.
//
// Threads: animating writes the nodes (their parameters, their animated flags, the channels'
// caches), so it runs on one thread. The renderer brings a whole tree to the frame's time before
// its workers start (MaterialCache::AnimateForShading); after that Shade and Evaluate only read
// the tree, keep their scratch records on the caller's stack, and any number of threads may
// shade one tree at once.
#pragma once

#include "foundation/Vector.h"
#include "foundation/VeskObject.h"

struct SurfaceAttributes;
struct TreeImagePicture;
class MaterialNodeChannel;
class TurbulenceNode;

// Type codes of the node classes.
constexpr int kTypeAttributeNode = 49;
constexpr int kTypeGradientNode = 50;
constexpr int kTypeSphericalNode = 51;
constexpr int kTypeCheckerNode = 52;
constexpr int kTypeNoiseNode = 53;
constexpr int kTypeTurbulenceNode = 54;
constexpr int kTypeBlobbyNode = 56;

class MaterialNode : public VeskObject {
public:
    // No channel, icon index 0.
    MaterialNode();
    // Deletes the whole subtree; the channel, one of the children, goes with it once.
    ~MaterialNode() override;

    bool CanRename() const override { return false; }
    int GetTreeImage() const override { return iconIndex; }
    // The face of the node's kind in the panel and the tree (MaterialNodeCommands.cpp): caption,
    // its one page, context menu; the change and Add Turbulence commands of the kind and its
    // page's controls (MaterialNodePages.cpp).
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int HandleCommand(int id, int notificationCode) override;
    void UpdateMenu(ContextMenu& menu) override;
    void FillPropertyPanel(int dialogId) override;
    void InitPropertyPage(int dialogId) override;
    int GetContextMenuId() const override;
    // A channel deleted by anyone is forgotten.
    void ChildRemoved(VeskObject* child) override;
    // The node's section (MaterialSections.cpp): its class's header, the VeskObject part (the
    // child nodes and the channel), the closing header. A node holds no values of its own in
    // files: they are all in its channel.
    bool Save(VeskStream& stream) override;
    // The VeskObject labels; the class's closing header ends the section; every other header
    // makes a child through the factory.
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // ---- the node interface
    // Reads the parameters from the channel at `time` (frames counted from 1) and marks the
    // node animated. The base does nothing.
    virtual void Animate(float time);
    // The pattern value at a point of material space; 1 selects the first child, 0 the second.
    // Facing (0..1) is used by the gradient only; detail is passed on to the noise sums.
    virtual float Evaluate(float x, float y, float z, float facing, float detail) const;
    // Lays the node's partial set of attributes over `out`: the blend of the first two children
    // by the node's pattern value. A node not yet animated is animated at `time` first.
    // Answers 1.
    virtual int Shade(const Vec3& point, float facing, SurfaceAttributes& out, float detail,
                      float time);
    // Whether the previews can frame a placement region, and two opposite corners of it.
    virtual bool HasExtent() const { return false; }
    virtual void GetExtent(Vec3& a, Vec3& b) const;
    // The class's parameter table: names and channel defaults, static per class.
    virtual int GetParameterCount() const { return 0; }
    virtual const float* GetParameterDefaults() const { return nullptr; }
    virtual const String* GetParameterNames() const { return nullptr; }

    // ---- channel and children
    MaterialNodeChannel* GetChannel() const { return channel_; }
    // The channel, made on first use as the node's last child and shown in the project tree
    // (not selected). Null when it cannot be made.
    MaterialNodeChannel* GetOrCreateChannel();
    // Makes `channel`, already one of the node's children, the node's channel: a channel read
    // from the node's section.
    void AdoptChannel(MaterialNodeChannel* channel) { channel_ = channel; }
    // A new turbulence node after the second child (first when the first child has no next
    // sibling), shown in the project tree and selected. Null when it cannot be made.
    TurbulenceNode* AddTurbulence();
    // The first child, the next sibling, when they are nodes; else null.
    MaterialNode* FirstChildNode() const;
    MaterialNode* NextSiblingNode() const;
    // The third child when it is a turbulence node; else null.
    const TurbulenceNode* GetTurbulence() const;

    bool IsAnimated() const { return HasFlags(ObjectFlags::Evaluated); }
    // Brings the node and the children that Shade would visit to `time`, exactly as a first
    // Shade would: each one not yet animated is animated, in Shade's order. Classes whose Shade
    // walks differently override both.
    virtual void AnimateShadedNodes(float time);
    // Clears the animated flag of the node and of every node below it.
    void ClearAnimatedFlags();

    // Replaces the node by a new node of the kind that the change command names (33025 attribute,
    // 33026 checker, 33029 gradient, 33030 noise, 33031 spherical, 33032 Blobby) in the tree and
    // in its tree item; a combiner keeps the node children (or gets two new attribute nodes),
    // an attribute or Blobby node drops them. The old node and its channel are deleted. Null,
    // with nothing changed, for any other command or when the new node cannot be made.
    MaterialNode* ChangeType(int command);

    // ---- tree icons (MaterialTreeIcons.cpp)
    // Draws the node's 16 x 16 preview into the tree's image list and shows it on its item; a
    // Blobby node shows its fixed picture instead.
    void UpdateTreeIcon();
    // The node and every material node above it, then the tree repaints.
    void UpdateTreeIconsUpward();
    // The node, its later siblings and everything below them.
    void UpdateTreeIconsOfChain();

    // Index of the node's preview icon in the project tree's image list; 0: not drawn yet.
    int iconIndex = 0;

protected:
    // The controls of the kind's page (MaterialNodePages.cpp); 1 when the control is the page's.
    int HandlePageCommand(int id, int notificationCode);
    void MarkAnimated() { SetFlags(ObjectFlags::Evaluated); }
    // How the combiners pass animation on: the next sibling, then the first child.
    void AnimateSiblingThenChild(float time);
    // The point moved by the turbulence third child, if there is one.
    Vec3 PerturbedPoint(float x, float y, float z, float detail) const;

private:
    MaterialNodeChannel* channel_ = nullptr;
};

// The object as a node of a material tree; null for anything else (a channel among the
// children, say).
MaterialNode* AsMaterialNode(VeskObject* object);
bool IsMaterialNodeType(int typeId);

// Deletes the sibling chain of nodes starting at `node` (while they are nodes), each with
// everything below it.
void DeleteNodeChain(MaterialNode* node);

// The node's tree picture: a black frame inset one pixel, filled with an attribute node's
// diffuse colour (animated at frame 1) or with the node's pattern over its extent; the outer ring
// is transparent.
void DrawMaterialNodeIcon(MaterialNode& node, TreeImagePicture& picture);

// Clamps of the parameter conversions: a value that cannot be compared (not a number) counts as
// below the range.
float ClampParameter(float value, float lowest, float highest);
float RaiseParameter(float value, float lowest);
