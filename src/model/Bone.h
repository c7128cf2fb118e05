// The animated instance of a bone definition inside one placed object: its pose values for
// the current frame and the matrices computed from them. Placed objects are bones themselves,
// the root of their own bone tree.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/VeskObject.h"

#include <cstdint>
#include <memory>

class Action;
class BoneCache;
struct BoneCaptureRecord;
struct ChainLink;
class DisplayList;
class PathConstraint;
class RenderInfo;
class ScriptObject;
class SkeletalChannel;
class TessellationContext;
enum class RenderKind;

// Bits of Bone::state. Evaluated: channels read and constraints applied in the running update.
// Settled: the bone's matrices are final in the running pass (the marking passes use it as
// visited). Local and world changed: the pose or the world matrix was recomputed in this pass.
// Moving: the bone moves in the current update (the moving object, or one driven by it).
// Locked: the bone has no channel. Lit: a light that moves shines on the bone.
constexpr std::uint32_t kBoneStateEvaluated = 0x2;
constexpr std::uint32_t kBoneStateSettled = 0x4;
constexpr std::uint32_t kBoneStateLocalChanged = 0x8;
constexpr std::uint32_t kBoneStateWorldChanged = 0x10;
constexpr std::uint32_t kBoneStateMoving = 0x40;
constexpr std::uint32_t kBoneStateLocked = 0x80;
constexpr std::uint32_t kBoneStateLit = 0x100;

class Bone : public VeskObject {
public:
    // Identity matrices, scale (1,1,1), orient (0,0,1), evaluated at time 0.
    Bone();
    // Leaves every channel's list of users.
    ~Bone() override;

    int GetTypeId() const override { return 75; }
    // ---- the tree and the panel (BonePanel.cpp)
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 2; }
    int GetContextMenuId() const override;
    int GetDefaultCommand() const override;
    // Bones are made from their definitions and never edited as objects of their own.
    bool CanBeModified() const override { return false; }

    // ---- virtual operations added by bones
    virtual int IsBone() const { return 1; }
    // The first child when it is a bone; a placed object answers its first-bone link.
    virtual Bone* FirstChildBone() const;
    // The rotation turning +z onto the orient vector, then, with `withRoll` and a roll other
    // than 0, the roll about z.
    virtual void ComputeLocalMatrix(Matrix34& output, bool withRoll) const;
    // Has the definition recompute itself.
    virtual void UpdateDefinition();
    // A new channel named like the bone, with the directions of its definition and its
    // parent's: in choreography mode a chor channel under its current action (a choreography
    // action), otherwise a skeletal channel in the cache of its current action. The caller
    // keeps it as the bone's channel. Null without a fitting current action or when memory
    // runs out.
    virtual SkeletalChannel* CreateChannel(bool inChoreography);

    // ---- keying in a choreography (choreography/ChorKeying.cpp)
    // The chor channel that keys set on the bone in its choreography go to: its own, one named
    // like it in its object's choreography action (made with the action when missing, with
    // one range over the whole chor), or a copy of the regular action's channel that drives
    // it. Both become the bone's and its object's current action. Null when something cannot
    // be made; what was made before stays.
    SkeletalChannel* GetOrCreateChorChannel();
    // Copies the regular action's channel that drives the bone into the choreography action:
    // the keys inside the action's crop range at their chor frames, a closing key at the range's
    // end and the channel's constraints. The copy, which the bone keeps, or null.
    SkeletalChannel* CopyChannelToAction();
    // The pose values at the current action's time; the rest pose without a channel or an
    // action. Evaluates once per action time while the Evaluated flag stays set, no key
    // changed anywhere and no bone was destroyed (a constraint that lost its target no longer
    // overwrites the values it left).
    virtual void EvaluateChannels();
    // Whether the values taken at the last evaluation still hold at action time `t` (BonePose.cpp).
    bool HoldsEvaluationAt(float t) const;
    // Records an evaluation at action time `t`.
    void NoteEvaluationAt(float t);

    // ---- the renderer's object walk
    // Whether the object takes part in the walk.
    virtual bool IsDrawable() const { return true; }
    // Draws the object through the tessellation context; 0, or an error or abort code. A plain
    // bone draws nothing.
    virtual int Draw(TessellationContext& /*context*/, int /*drawFlag*/, RenderKind /*kind*/) {
        return 0;
    }
    // The object's own display list, executed by the walk after the object drew; null when none.
    virtual DisplayList* GetDisplayList() const { return nullptr; }
    // Called by the walk after the display list ran.
    virtual void AfterDraw() {}

    // ---- pose matrices (BonePose.cpp)
    // Translate (0,0,0), scale (1,1,1), orient (0,0,1), roll 0.
    void SetRestPose();
    // The local rotation with roll, scaled, then translated: the pose in the bone's rest frame.
    Matrix34 ComputePoseMatrix() const;
    // Placement x pose x the definition's base matrix: model space to the posed bone.
    Matrix34 ComputeWorldTransform() const;
    // The same and its inverse. A zero scale component is not inverted: the inverse maps that
    // axis to 0, so it stays finite.
    Matrix34 ComputeTransforms(Matrix34& inverse) const;
    Matrix34 ComputeInverseChannelMatrix() const;

    // The next sibling when it is a bone.
    Bone* NextSiblingBone() const;

    // ---- lookups over the bone and its descendants (not its own following siblings)
    Bone* FindByCache(const BoneCache* cache);
    Bone* FindByChannel(const SkeletalChannel* skeletalChannel);

    // ---- keying (BoneKeying.cpp)
    // The channel that a key of the bone at `time` goes into, made when the bone has none: in
    // an action, a skeletal channel named like the bone in the cache of its owner's current
    // action (its tree item selected with `select`); in a choreography, a channel of the
    // owner's choreography action. The cache grows to the time. The pose is marked for
    // evaluation and the figure for update. Null when no channel can be had.
    SkeletalChannel* GetOrCreateChannel(float time, bool inChoreography, bool select);

    // ---- constraints of the bone's channel (BoneConstraints.cpp)
    bool HasConstraints() const;
    // Whether a constraint in force at the current action time moves, aims or rolls the bone.
    bool IsTranslateConstrained() const;
    bool IsAimConstrained() const;
    bool IsRollConstrained() const;
    // Whether a chain constraint in force drives a bone of this bone's kinematic chain; the
    // owner's chains are prepared first when the bone has no link.
    bool IsChainConstrained();
    // The first path constraint with an enforcement other than 0 at the current action time.
    PathConstraint* FindActivePathConstraint() const;

    // ---- chains and parents
    bool HasChainedChild() const;
    // Keeps attached bones joined after this bone's definition moved. Modes: 0 the pivot moved
    // (an attached bone's parent end follows), 1 the end moved (the pivots of attached children
    // follow), 3 both; any other mode does nothing. One level each way; roll handles re-placed.
    void UpdateChainedJoints(int mode);
    bool IsInChain() const;
    Vec3 GetParentDirection() const;
    Vec3 GetParentRollDirection() const;
    // The parent's matrix 3 when the parent is a bone, else one identity matrix shared by
    // every caller.
    const Matrix34& GetParentTransform() const;
    // On a chain's root bone: the world matrices of the bones along the chain from the pose,
    // and their particles placed at their pivots and ends (ChainSolver.cpp).
    void SyncChainParticles();

    // The Lock Bone state: the stop-chain flag of the bone's channel, or without a channel the
    // bone's own lock flag.
    bool IsLocked() const;
    // Next and Previous Keyframe (animation/BoneKeyTimes.cpp): the channel's answer, or `time`
    // for a bone without a channel.
    float GetNextKeyTime(float time) const;
    float GetPreviousKeyTime(float time) const;

    // The bone itself or its definition.
    bool IsOrRefersTo(const VeskObject* other) const override;

    // ---- selection (animation/SkeletalChannelSelection.cpp)
    // Selects the bone's channel in the project tree, or makes the channel at the frame bar's
    // time (selected as it is made) when the bone has none.
    void Select() override;

    // ---- picking (render/interactive/BoneScreenLine.cpp)
    // Whether the window point lies on the bone's line from pivot to end, placed by the bone's
    // view matrix (matrix 5): strictly between the ends along the line and within the larger
    // of 0.06 of the line's window length and the "Manipulators" size of it. A hit writes the
    // view depth of the point on the line. A hidden definition is never hit.
    int HitTestScreenLine(const RenderInfo& view, int x, int y, float& depth) const;
    // Whether the window point lies within the "Manipulators" size of the pivot (answers
    // kBoneHandlePivot) or else of the end (kBoneHandleEnd), in both x and y. The depth is
    // written only at a joint shared with a chained parent or child, and only when the mouse
    // lies on this bone's side of it, so that the bone beyond the joint wins there.
    int HitTestHandles(const RenderInfo& view, int x, int y, float& depth) const;
    // The view depth of the handle that HitTestHandles answered.
    float HandleDepth(const RenderInfo& view, int handle) const;

    // ---- re-evaluation
    // The scene that holds the owner must be evaluated again; a placed model is marked for
    // update. Called after every change to a bone, its channel or its definition.
    void InvalidateFigure();
    // The keys changed: the pose read from them at the scene's time is read again, and the
    // scene evaluated again.
    void ForgetEvaluatedPose();
    void SetSceneTime(float time);
    bool IsSceneTimeStale(float time) const;

    // ---- stepping through the bones of the owner (Next Object, Previous Object)
    // The bone after this one, depth first; the owner's first bone after the last.
    Bone* GetNextObject();
    // The bone before this one; this bone itself when it is the first.
    Bone* GetPreviousObject();

    // The definition's base matrix: the rotation turning (end - pivot) onto +z, then about z so
    // that the roll handle lies in the y-z plane on the positive y side; the pivot goes to the
    // origin. Pivot, end and roll handle must already hold their values.
    static void ComputeBaseOrientation(BoneCache& definition);
    // The placement from the definition (bone frame to model space), turned by the rest
    // rotation of the channel's bone when the bone has a channel; clears the last pose values
    // so that the next evaluation recomputes the matrices.
    void ComputeTransform();

    SkeletalChannel* channel = nullptr;
    Action* currentAction = nullptr;
    ScriptObject* owner = nullptr;
    BoneCache* definition = nullptr;
    // The local deformation from the pose values.
    Matrix34 matrix1 = IdentityMatrix();
    // Computed with matrix 1: the bone's step in the chain of matrix 4.
    Matrix34 matrix2 = IdentityMatrix();
    // The parent's matrix 3 times matrix 1: the bone's rest frame to the posed frame.
    Matrix34 matrix3 = IdentityMatrix();
    // Matrix 2 times the parent's matrix 4: the posed (world) frame back to the bone's frame.
    Matrix34 matrix4 = IdentityMatrix();
    // The current view's matrix times matrix 3: the bone's frame to the view's space.
    Matrix34 matrix5 = IdentityMatrix();
    Matrix34 matrix6 = IdentityMatrix();
    // The placement: the rigid inverse of the definition's base matrix (bone frame to model
    // space), times the channel's rest rotation when bound.
    Matrix34 restMatrix = IdentityMatrix();
    Vec3 translate{0, 0, 0};
    Vec3 scale{1, 1, 1};
    Vec3 orient{0, 0, 1};
    float roll = 0;
    // The pose values the matrices were last computed for.
    Vec3 lastTranslate{0, 0, 0};
    Vec3 lastScale{0, 0, 0};
    Vec3 lastOrient{0, 0, 0};
    float lastRoll = 0;
    float evaluatedTime = 0;
    // ChannelEditCount and TargetDeletionCount when the channel values were taken at
    // evaluatedTime.
    std::uint32_t evaluatedEdits = 0;
    std::uint64_t evaluatedDeletions = 0;
    std::uint32_t state = 0;
    // The bone's link in the kinematic-chain solver; null until the owner's chains are
    // prepared.
    ChainLink* chainLink = nullptr;
    // What motion capture measured for the bone; null until a capture reaches it.
    std::unique_ptr<BoneCaptureRecord> captureRecord;
};

// Answers of Bone::HitTestHandles.
constexpr int kBoneHandlePivot = 1;
constexpr int kBoneHandleEnd = 2;

// The parent's matrix 4 when the parent is a bone, else a shared identity matrix.
const Matrix34& GetParentBoneTransform(const VeskObject& object);

// Calls `visit` for the bone, its descendants and its following sibling bones, each bone
// before its children.
template <class Visit> void ForEachBoneInTree(Bone* first, Visit visit) {
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        visit(bone);
        ForEachBoneInTree(bone->FirstChildBone(), visit);
    }
}
