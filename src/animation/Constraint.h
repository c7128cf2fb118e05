// The constraints of a skeletal channel: the family's base, the targets found by name, the
// enforcement channel and the blending of the constraints of one class.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/String.h"
#include "foundation/VeskObject.h"

#include <cstdint>
#include <vector>

class Action;
class ActionCache;
class Bone;
class ChannelItem;
class ObjectRegistry;

// Bits of Constraint::GetKindCode.
constexpr int kConstraintTranslates = 0x1;
constexpr int kConstraintAims = 0x2;
constexpr int kConstraintRolls = 0x4;
constexpr int kConstraintDrivesChain = 0x8;
constexpr int kConstraintFollowsPath = 0x10;

// The object name of a target on the constrained bone's own object.
extern const char* const kThisObject;

// Answers of the blends.
constexpr int kBlendNotReady = 0;
constexpr int kBlendDone = 1;
constexpr int kBlendNoNames = 2;

class Constraint : public VeskObject {
public:
    static constexpr int kTypeId = 11;

    // Its channel items go with it.
    ~Constraint() override;

    int GetTypeId() const override { return kTypeId; }
    // The name is built from the targets.
    bool CanRename() const override { return false; }
    int GetTreeImage() const override { return 11; }

    // ---- operations of the family
    // The target can be used now: resolved and done in the running pass.
    virtual bool IsTargetValid(Bone&) { return true; }
    // In effect, with a target that moves.
    virtual bool IsActive(Bone&) { return false; }
    // A target is named but nothing has that name (it was deleted, or renamed while this
    // constraint was not loaded): the constraint then leaves the bone as its parent and keys
    // put it, in place of waiting for a target that will never come.
    virtual bool IsTargetMissing(Bone&) { return false; }
    // Adds the descriptions of the targets that went missing since they were last found and
    // were not reported yet, and counts them reported.
    virtual void TakeMissingTargets(Bone&, std::vector<String>&) {}
    // Changes the bone's pose. 1 applied or nothing to do, 0 a target is not ready yet. `next`
    // is the constraint to apply next on the bone; null ends its list for this pass.
    virtual int Apply(Bone&, Constraint*&) { return 1; }
    virtual void UpdateName() {}
    virtual int GetKindCode() const { return 0; }
    virtual bool IsEnforced(float) { return false; }
    // A copy in `destinationList` (the head of a channel's constraints) when a constraint of
    // this class and name is there, else a new unlinked one; keys mapped through `timeMap`.
    virtual Constraint* Copy(Constraint* destinationList, const Action* timeMap) = 0;
    virtual float GetNextKeyFrame(float time) { return time; }
    virtual float GetPrevKeyFrame(float time) { return time; }

    // The first later sibling of the same type, or null.
    Constraint* NextOfSameType() const;
    // The next sibling when it is a constraint.
    Constraint* NextConstraint() const;
    // The first object from `first` along its siblings named like this one, or null.
    VeskObject* FindSameNamed(VeskObject* first) const;
    // The name and the flags word.
    void CopyObjectData(const Constraint& source);
    // The cache of the channel that holds the constraint, or null.
    const ActionCache* GetHolderCache() const;

    // ---- the property panel (ConstraintPanel.cpp): "Constraint Properties", one page, menu
    // 175; a page with the pick button shows the picking icon on it.
    int GetPropertyTitleId() const override;
    int GetContextMenuId() const override;
    void InitPropertyPage(int dialogId) override;

protected:
    Constraint() = default;
    // The action time of the bone, 0 without a current action.
    static float ActionTimeOf(const Bone& bone);
    // An item made on the first key of a constraint channel; null when memory runs out.
    ChannelItem* MakeItem(int nameId, float maximum, bool hold);
    // The pick button: a running pick in `pickMode` ends; otherwise, when the constraint has a
    // document, the pick starts there and the document's views show the picking cursor.
    void TogglePickMode(int pickMode);
};

// A target: a placed object, or one of its bones, found by name and cached.
struct ConstraintTarget {
    // The resolved target, not owned; trusted only while no bone was destroyed since.
    Bone* object = nullptr;
    String objectName;
    String boneName;
    std::uint64_t foundAtDeletion = 0;
    // Told to the user since the names last found their target.
    bool missingReported = false;

    bool RefersToThisObject() const;
    bool HasNoNames() const { return objectName.IsEmpty() && boneName.IsEmpty(); }
    // The bone name in double quotes, with the object's title in parentheses unless the target
    // is on this object or is the object itself.
    String Describe() const;
    void CopyFrom(const ConstraintTarget& source);
    // The names that named a renamed placed object or bone name it by its new name; `holder`
    // is the cache of the constraint's channel. True when a name changed: the target is then
    // found again.
    bool FollowRename(const RenameNews& news, const ActionCache* holder);
};

// Whether a target's object name names the placed object of the rename's news: it held the old
// name and the target was found on that object (`foundOnIt`) or no other placed object still
// answers to the old name.
bool NamesRenamedObject(const String& objectName, const RenameNews& news, bool foundOnIt);
// Whether a target's object name (kThisObject or a placed object's name) names an object made
// from `model`, whose `oldName` was renamed: for kThisObject, when `holder` (the cache of the
// constraint's channel) follows the model's renames (ActionCache::FollowsModelRename).
bool TargetObjectIsOfModel(const String& objectName, const ActionCache* holder,
                           const VeskObject& model, const String& oldName);

// The target of `target` for the constrained bone, from the cache when it still holds.
Bone* ResolveConstraintTarget(ConstraintTarget& target, Bone& bone);
// Names given and nothing found by them.
bool IsConstraintTargetMissing(ConstraintTarget& target, Bone& bone);
// Adds the target's description when it is missing and not yet reported; a target found again
// is reported again once it next goes missing.
void TakeMissingTarget(ConstraintTarget& target, Bone& bone, std::vector<String>& descriptions);
// The world position of the bone's pivot.
Vec3 TargetPivot(const Bone& target);
// The roll in degrees that turns a bone's +y towards v seen along its z axis; 0 along the axis.
float RollFromDirection(const Vec3& v);

class OneTargetConstraint : public Constraint {
public:
    bool IsTargetValid(Bone& bone) override;
    bool IsActive(Bone& bone) override;
    bool IsTargetMissing(Bone& bone) override;
    void TakeMissingTargets(Bone& bone, std::vector<String>& descriptions) override;
    bool IsEnforced(float time) override { return GetEnforcement(time) > 0; }
    void UpdateName() override;
    // A target that named a renamed placed object or bone names it by its new name; the
    // constraint's name follows and it is marked modified.
    void ObjectRenamed(const RenameNews& news) override;
    float GetNextKeyFrame(float time) override;
    float GetPrevKeyFrame(float time) override;

    // The first child's value at the time; 100 without one.
    float GetEnforcement(float time);
    bool SetEnforcementKey(float frame, float value);
    ChannelItem* GetEnforcementItem() const;
    void CopyEnforcementKeys(OneTargetConstraint& destination, const Action* timeMap);

    // The weighted target pivots of this constraint's group (Blend... answers).
    int BlendTargetPositions(Bone& bone, float& weightSum, Vec3& position, Constraint*& next);
    // The weighted aim and roll directions of the group's targets.
    int BlendTargetOrientations(Bone& bone, float& weightSum, Vec3& aim, Vec3& roll,
                                Constraint*& next);

    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // ---- the target page (ConstraintTargetPanel.cpp): object and bone combos, "Enforce:" at
    // the frame bar's time and the pick button, which starts picking the target in the views.
    const PropertyPageEntry* GetPropertyPages() const override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;

    ConstraintTarget target;

protected:
    // Fills one target's combos: `objectCombo` and its label, then the bone combo.
    void FillTargetControls(ConstraintTarget& which, int objectCombo, int objectLabel,
                            int boneCombo);
    // A choice in one target's object or bone combo; true when the target changed.
    bool ChooseTargetObject(ConstraintTarget& which, int objectCombo, int boneCombo);
    // Answers whether the combo had a choice.
    bool ChooseTargetBone(ConstraintTarget& which, int boneCombo);
    // The name, the target's figure, the views and the modified mark after a target changed.
    void AnnounceTargetChange(ConstraintTarget& which);
    // Every target's FollowRename; true when one changed.
    virtual bool FollowTargetRenames(const RenameNews& news);
    virtual int PrefixId() const = 0;
    virtual std::int32_t HeaderId() const = 0;
    // The labels of the section before the generic part.
    void SaveTarget(VeskStream& stream);
    // The targets and keys of this constraint into `destination`.
    virtual void CopyInto(OneTargetConstraint& destination, const Action* timeMap);
    // Calls `visit` for this constraint and every later one of its type; the next constraint
    // after the last visited is left in `next`. `visit` answers false to stop.
    template <class Visit> void ForEachInGroup(Constraint*& next, Visit visit);
};

class TwoTargetConstraint : public OneTargetConstraint {
public:
    bool IsTargetValid(Bone& bone) override;
    bool IsActive(Bone& bone) override;
    bool IsTargetMissing(Bone& bone) override;
    void TakeMissingTargets(Bone& bone, std::vector<String>& descriptions) override;
    void UpdateName() override;
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // Page 216: the first target as page 214 has it, the second beside it.
    const PropertyPageEntry* GetPropertyPages() const override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;

    bool IsFirstTargetEmpty() const { return target.HasNoNames(); }
    bool IsSecondTargetEmpty() const { return secondTarget.HasNoNames(); }

    ConstraintTarget secondTarget;

protected:
    void CopyInto(OneTargetConstraint& destination, const Action* timeMap) override;
    bool FollowTargetRenames(const RenameNews& news) override;
    // The steps shared by the two-target classes: 0 when a target is not ready, else 1 with
    // `acts` set and `direction` the line from target 2's pivot to target 1's in the bone's
    // animated frame when the constraint is on.
    int ApplyWithDirection(Bone& bone, Constraint*& next, Vec3& direction, bool& acts);
};

// The leaf classes with their type ids and kind codes.
#define VESK_ONE_TARGET_LEAF(Class, Base, typeId, kind)                                            \
    class Class : public Base {                                                                    \
    public:                                                                                        \
        static constexpr int kTypeId = typeId;                                                     \
        int GetTypeId() const override { return kTypeId; }                                         \
        int GetKindCode() const override { return kind; }                                          \
        int Apply(Bone& bone, Constraint*& next) override;                                         \
        Constraint* Copy(Constraint* destinationList, const Action* timeMap) override;             \
                                                                                                   \
    protected:                                                                                     \
        int PrefixId() const override;                                                             \
        std::int32_t HeaderId() const override;                                                    \
    }

VESK_ONE_TARGET_LEAF(AimAtConstraint, OneTargetConstraint, 39, kConstraintAims);
VESK_ONE_TARGET_LEAF(AimRollAtConstraint, OneTargetConstraint, 40, kConstraintRolls);
VESK_ONE_TARGET_LEAF(TranslateToConstraint, OneTargetConstraint, 41, kConstraintTranslates);
VESK_ONE_TARGET_LEAF(OrientLikeConstraint, OneTargetConstraint, 42,
                     kConstraintAims | kConstraintRolls);
VESK_ONE_TARGET_LEAF(AimLikeTwoConstraint, TwoTargetConstraint, 44, kConstraintAims);
VESK_ONE_TARGET_LEAF(AimRollLikeTwoConstraint, TwoTargetConstraint, 45, kConstraintRolls);
#undef VESK_ONE_TARGET_LEAF

// Pulls a kinematic chain towards its target through the chain solver (ChainBones.cpp).
class TargetChainToConstraint : public OneTargetConstraint {
public:
    static constexpr int kTypeId = 43;
    int GetTypeId() const override { return kTypeId; }
    int GetKindCode() const override { return kConstraintAims | kConstraintDrivesChain; }
    // Active as a one-target constraint; then every bone of the chain is marked moving.
    bool IsActive(Bone& bone) override;
    // Pins the end of the bone at the blended target, solves its chain and poses the chain's
    // bones for this pass. Answers 0 after solving, so that another pass recomputes their
    // matrices.
    int Apply(Bone& bone, Constraint*& next) override;
    Constraint* Copy(Constraint* destinationList, const Action* timeMap) override;

protected:
    int PrefixId() const override;
    std::int32_t HeaderId() const override;
};

void RegisterConstraintKinds(ObjectRegistry& registry);
