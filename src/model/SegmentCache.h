// A segment definition: the bone definition that owns control points, knows the points of
// other segments next to its own, and holds what the bound placed model supplies for
// evaluating them.
#pragma once

#include "model/BoneCache.h"

#include <cstdint>

class ControlPoint;
class FigureCache;
class Segment;
struct CPModifierTable;
struct ListNode;

// Bits of SegmentCache::options.
constexpr std::uint8_t kSegmentBooleanCutter = 0x1;
constexpr std::uint8_t kSegmentOption2 = 0x2;
constexpr std::uint8_t kSegmentOption4 = 0x4;
// Positions and bias triples of the segment's points come from their modifier entries.
constexpr std::uint8_t kSegmentEvaluatesModifiers = 0x8;

class SegmentCache : public BoneCache {
public:
    SegmentCache();
    // A new segment with the name, or null when memory runs out.
    static SegmentCache* SegmentCacheWithName(const String& name);
    // Frees both lists (not the points). The points it owned, the model's current segment and
    // import target, and the links of the bound instance forget it.
    ~SegmentCache() override;

    int GetTypeId() const override { return kTypeSegmentCache; }
    int GetTreeImage() const override { return 2; }
    // ---- the workspace (SegmentCachePanel.cpp)
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 2; }
    int GetContextMenuId() const override;
    // Select Control Points.
    int GetDefaultCommand() const override;
    // The Bone page also shows the Boolean Cutter box.
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The bone controls, then Boolean Cutter, Select Control Points and the attribute
    // commands.
    int HandleCommand(int id, int notificationCode) override;
    // Greys Paste Attributes, and Select Control Points when the segment owns no point.
    void UpdateMenu(ContextMenu& menu) override;
    // A model's only segment is kept (1, nothing deleted). Otherwise, once confirmed, its
    // points go to another segment, its children move up unattached and the model and its
    // placed instances are rebuilt; 0 when the user refused.
    int Delete() override;
    // The segment's points go into the current group (or a new one) of the first document
    // holding the segment, which takes the bone's frame as its transform.
    void SelectBoneCPs();
    // The bounds cover the bone and all its control points.
    void Recompute() override;
    // The "SEGMENT" section (ModelFileSkeleton.cpp).
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // The body of a "NONSKINNEDCPS" block: the points named take this segment as owner. 1, or
    // 0 when the block is not what it should be or no list node could be had.
    int ReadCPList(VeskStream& stream);

    bool IsBooleanCutter() const { return options & kSegmentBooleanCutter; }
    bool GetOption2() const { return options & kSegmentOption2; }
    bool GetOption4() const { return options & kSegmentOption4; }
    bool EvaluatesModifiers() const { return options & kSegmentEvaluatesModifiers; }

    // The model this segment belongs to, or null.
    FigureCache* GetModel() const;
    // The bound instance as a Segment, or null.
    Segment* GetBoundSegment() const;

    // Makes this segment the point's owner, moving it out of its old segment's list. 1, or 0
    // when no node could be had (the point then belongs to this segment but to no list).
    int AssignCP(ControlPoint* point);
    int CountCPs() const;
    // Rebuilds the list of foreign points next to this segment's own points.
    void UpdateBorderCPs();
    // Places the bone along its points' box; nothing happens when it owns no points.
    void FitBoneToCPs();
    // Grows min/max by the current position of every owned point transformed by `matrix`.
    void BoundCPsInFrame(const Matrix34& matrix, Vec3& min, Vec3& max);
    // Gives the model's patches that this segment owns a display mode: 1 vector, 2 bound,
    // 3 curved, 5 shaded, 7 not shaded; other codes change nothing. A patch belongs to the
    // deepest segment among the owners of its corners, the earliest corner's among equals.
    // Stale patches are left as they are: the next finding replaces them.
    void SetPatchDrawMode(int code);

    ListNode* controlPoints = nullptr;
    ListNode* borderPoints = nullptr;
    // The bound placed model's modifier table, previous-position array and its length.
    CPModifierTable* modifierTable = nullptr;
    Vec3* previousPositions = nullptr;
    std::uint32_t previousPositionCount = 0;
    // Matrix 1 of the bound instance, taken at each bind.
    Matrix34 boneMatrix = IdentityMatrix();
    // Generation counters that the points' stamps are compared with. Advanced on every bind
    // and every new pose (both) or new view (screen only); never stored.
    std::uint32_t worldGeneration = 0;
    std::uint32_t screenGeneration = 0;
    std::uint8_t options = 0;
    // Scales the heights of displacement and fractal maps on the segment's patches; 0 in a new
    // segment.
    float displacementFactor = 0;

private:
    // The section read held a "RollHandle" line, which set the base matrix.
    bool rollHandleRead_ = false;
};
