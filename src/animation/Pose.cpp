// Pose containers and poses: their sections and saving a pose through the file that holds it.
#include "animation/Pose.h"

#include "animation/DopeSheet.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryStream.h"
#include "foundation/OwnFile.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "model/FigureCache.h"
#include "platform/ids/AnimationStringIds.h"

namespace {

constexpr int kTreeImagePoseContainer = 46;
constexpr std::int32_t kHeaderEndPoseContainer = 1581;
constexpr std::int32_t kHeaderEndPose = 1583;

// The model a pose belongs to: the parent of its container.
FigureCache* ModelOf(const PoseCache& pose) {
    VeskObject* container = pose.GetParent();
    VeskObject* model = container ? container->GetParent() : nullptr;
    return model && model->GetTypeId() == kTypeFigureCache ? static_cast<FigureCache*>(model)
                                                           : nullptr;
}

} // namespace

PoseContainer::PoseContainer() {
    SetName(LoadStringCopy(kStringPoses));
}

PoseContainer::~PoseContainer() {
    for (VeskObject* child = GetFirstChild(); child;) {
        VeskObject* following = child->GetNextSibling();
        delete child;
        child = following;
    }
}

int PoseContainer::GetTreeImage() const {
    return kTreeImagePoseContainer;
}

bool PoseContainer::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderPoseContainer)).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndPoseContainer)).WriteLineEnd();
    return true;
}

int PoseContainer::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (VeskObject::ParseArg(stream, line, id) == kParseTaken)
        return kParseTaken;
    if (id != kHeaderEndPoseContainer)
        return kParseNotTaken;
    VeskObject* parent = GetParent();
    if (parent && parent->GetTypeId() == kTypeFigureCache)
        static_cast<FigureCache*>(parent)->poseContainer = this;
    return kParseEnd;
}

PoseCache::~PoseCache() {
    ForgetPoseInDopeSheets(this);
}

bool PoseCache::Save(VeskStream& stream) {
    stream.WriteHeader(Header(kHeaderPose)).WriteLineEnd();
    stream.WriteLabel(Label(kLabelName)).WriteString(GetName()).WriteLineEnd();
    VeskObject::Save(stream);
    stream.WriteHeader(Header(kHeaderEndPose)).WriteLineEnd();
    return true;
}

int PoseCache::ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) {
    if (id == kHeaderEndPose) {
        // Read as its model's file wrote it: the marks its keys set are no change.
        ClearModifiedMarks(*this);
        return kParseEnd;
    }
    return VeskObject::ParseArg(stream, line, id) == kParseTaken ? kParseTaken : kParseNotTaken;
}

bool PoseCache::SaveFile() {
    // Marked first, so that the file that holds the pose is written even when nothing else in
    // it changed.
    SetModified();
    FigureCache* model = ModelOf(*this);
    if (model && !model->IsEmbedded()) {
        MemoryStream scratch;
        return model->Save(scratch);
    }
    ProjectSeam* project = GetProjectSeam();
    return project && project->SaveProject();
}
