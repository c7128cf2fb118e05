// A bone riding along a path of a placed model, with its enforcement and ease channels, and the
// three angle-limit constraints.
#pragma once

#include "animation/Constraint.h"
#include "platform/ids/AnimationStringIds.h"
#include "platform/ids/StringIds.h"

class Path;

// Bit of PathConstraint::options: the bone is placed on the path without turning.
constexpr std::uint32_t kPathTranslateOnly = 0x1;

class PathConstraint : public Constraint {
public:
    static constexpr int kTypeId = 59;

    int GetTypeId() const override { return kTypeId; }
    int GetKindCode() const override {
        return kConstraintTranslates | kConstraintAims | kConstraintRolls | kConstraintFollowsPath;
    }
    bool IsTargetValid(Bone& bone) override;
    bool IsActive(Bone& bone) override;
    bool IsTargetMissing(Bone& bone) override;
    void TakeMissingTargets(Bone& bone, std::vector<String>& descriptions) override;
    int Apply(Bone& bone, Constraint*& next) override;
    void UpdateName() override;
    // The object name follows a renamed placed object, the path name a renamed path of the
    // model the object name names.
    void ObjectRenamed(const RenameNews& news) override;
    Constraint* Copy(Constraint* destinationList, const Action* timeMap) override;
    float GetNextKeyFrame(float time) override;
    float GetPrevKeyFrame(float time) override;
    void ChildRemoved(VeskObject* child) override;

    // The path for the constrained bone, from the cache when it still holds.
    Path* ResolvePathTarget(Bone& bone);
    float GetEnforcement(float time);
    bool SetEnforcementKey(float frame, float value);
    bool SetEaseKey(float frame, float value);
    // How far along the path at the time, 0 to 1 (below 0 before frame 1).
    float GetPathParameter(float time);
    int BlendPathPoints(Bone& bone, float& weightSum, Vec3& position, Vec3& direction,
                        Constraint*& next);
    void CopyEnforcementKeys(PathConstraint& destination, const Action* timeMap);
    void CopyEaseKeys(PathConstraint& destination, const Action* timeMap);

    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // ---- page 248 (PathConstraintPanel.cpp): the model and path combos, "Enforce:" and
    // "Ease:" at the frame bar's time, Translate Only and the pick button.
    const PropertyPageEntry* GetPropertyPages() const override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;

    // Not owned; trusted only while no path was destroyed since it was found.
    Path* path = nullptr;
    String objectName;
    String pathName;
    ChannelItem* enforcementItem = nullptr;
    ChannelItem* easeItem = nullptr;
    std::uint32_t options = 0;
    std::uint64_t foundAtDeletion = 0;
    // Told to the user since the names last found their path.
    bool missingReported = false;
};

// Minimum and maximum records of the limit classes; `Count` floats each.
template <int Count> class LimitsConstraint : public Constraint {
public:
    static constexpr int kComponents = Count;

    int Apply(Bone& bone, Constraint*& next) override;
    void UpdateName() override;
    Constraint* Copy(Constraint* destinationList, const Action* timeMap) override;
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    float minimum[Count];
    float maximum[Count];

protected:
    LimitsConstraint(const float (&defaultMinimum)[Count], const float (&defaultMaximum)[Count]);
    virtual Constraint* MakeEmpty() const = 0;
    virtual int PrefixId() const = 0;
    virtual std::int32_t HeaderId() const = 0;
    // Limits the orientation direction and roll of the pose.
    virtual void Limit(Vec3& orient, float& roll) const = 0;
};

class SphericalLimits : public LimitsConstraint<3> {
public:
    static constexpr int kTypeId = 61;
    // Latitude 0..180, longitude and roll -180..180.
    SphericalLimits();
    int GetTypeId() const override { return kTypeId; }
    // Its limit page (ConstraintLimitsPanel.cpp).
    const PropertyPageEntry* GetPropertyPages() const override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;

protected:
    Constraint* MakeEmpty() const override { return new SphericalLimits; }
    int PrefixId() const override { return kStringSphericalLimitsName; }
    std::int32_t HeaderId() const override { return 1621; }
    void Limit(Vec3& orient, float& roll) const override;
};

class VectorLimits : public LimitsConstraint<4> {
public:
    static constexpr int kTypeId = 62;
    // Each direction component -1..1, roll -180..180.
    VectorLimits();
    int GetTypeId() const override { return kTypeId; }
    // Its limit page (ConstraintLimitsPanel.cpp).
    const PropertyPageEntry* GetPropertyPages() const override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;

protected:
    Constraint* MakeEmpty() const override { return new VectorLimits; }
    int PrefixId() const override { return kStringVectorLimitsName; }
    std::int32_t HeaderId() const override { return 1623; }
    void Limit(Vec3& orient, float& roll) const override;
};

class EulerLimits : public LimitsConstraint<3> {
public:
    static constexpr int kTypeId = 63;
    // Each angle -180..180.
    EulerLimits();
    int GetTypeId() const override { return kTypeId; }
    // Its limit page (ConstraintLimitsPanel.cpp).
    const PropertyPageEntry* GetPropertyPages() const override;
    void FillPropertyPanel(int dialogId) override;
    int HandleCommand(int id, int notificationCode) override;

protected:
    Constraint* MakeEmpty() const override { return new EulerLimits; }
    int PrefixId() const override { return kStringEulerLimitsName; }
    std::int32_t HeaderId() const override { return 1625; }
    void Limit(Vec3& orient, float& roll) const override;
};
