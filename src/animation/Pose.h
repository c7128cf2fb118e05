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
    // 406: "New Pose" and "Properties".
    int GetContextMenuId() const override;
    // "New Pose" (33052): a new pose of the model, "Pose" and the first free number, selected in
    // the tree and opened in its window. Other commands are not handled.
    int HandleCommand(int id, int notificationCode) override;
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
    // Only a pose kept in the file that holds its model can take another name.
    bool CanRename() const override { return IsEmbedded(); }
    // The pose's window, never an action window: the workspace opens it on the model the pose
    // belongs to. Null when none could be made.
    CVeskDoc* OpenDocument() override;
    // A pose has no file of its own: saving it saves the file that holds it, its model's file
    // or, for a model embedded in the project, the project file. The answer is that save's.
    bool SaveFile() override;
    // "POSE" ... "ENDPOSE", the name as it stands, never a file reference.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
};
