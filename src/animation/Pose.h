// Poses: named sets of bone values that belong to one model, kept in the model's "Poses"
// folder and saved inside the model's file.
#pragma once

#include "animation/ActionCache.h"

class PoseContainer : public VeskObject {
public:
    static constexpr int kTypeId = 65;

    // Named "Poses".
    PoseContainer();
    // Deletes every pose.
    ~PoseContainer() override;

    int GetTypeId() const override { return kTypeId; }
    int GetTreeImage() const override;
    // "POSECONTAINER" ... "ENDPOSECONTAINER"; its closing header makes it the pose container
    // of the model that reads it.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
};

class PoseCache : public ActionCache {
public:
    static constexpr int kTypeId = 64;

    PoseCache() = default;
    // No dope sheet keeps the pose.
    ~PoseCache() override;

    int GetTypeId() const override { return kTypeId; }
    // A pose is edited in a pose window of its own, never in an action window.
    CVeskDoc* OpenDocument() override { return nullptr; }
    // A pose has no file of its own: saving it saves the file that holds it, its model's file
    // or, for a model embedded in the project, the project file. The answer is that save's.
    bool SaveFile() override;
    // "POSE" ... "ENDPOSE", the name as it stands, never a file reference.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
};
