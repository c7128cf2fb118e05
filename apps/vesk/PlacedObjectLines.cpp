// The world positions of each placed object and its bones at the report's frame, after the
// scene was set to that frame and its constraints applied.
#include "PlacedObjectLines.h"

#include "animation/FigureUpdate.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"

namespace {

std::string PointText(const Vec3& p) {
    return ReportValue(p.x) + " " + ReportValue(p.y) + " " + ReportValue(p.z) + "\n";
}

bool IsInProjectChor(const Bone& bone) {
    const Chor* scene = bone.owner ? bone.owner->GetChor() : nullptr;
    return scene && (scene->chorFlags & kChorOfProject);
}

} // namespace

void PlacedObjectLines(const VeskObject& object, const PrintOptions& options, std::string& text) {
    if (!options.frame)
        return;
    // Evaluation binds and times the objects' actions and poses them, nothing the file or the
    // tree holds.
    if (const auto* scene = dynamic_cast<const Chor*>(&object)) {
        auto& evaluated = const_cast<Chor&>(*scene);
        evaluated.SetTime(*options.frame);
        ApplyConstraintsAndReport(ScriptObject::FirstChildObject(&evaluated), true);
        return;
    }
    const auto* bone = dynamic_cast<const Bone*>(&object);
    if (!bone || !IsInProjectChor(*bone))
        return;
    if (bone == bone->owner) {
        if (dynamic_cast<const Chor*>(object.GetParent()))
            text += ReportPath(object) +
                    " position = " + PointText(bone->matrix3.TransformPoint(Vec3(0, 0, 0)));
        return;
    }
    if (!bone->definition)
        return;
    text += ReportPath(object) +
            " pivot = " + PointText(bone->matrix3.TransformPoint(bone->definition->pivot));
    text += ReportPath(object) +
            " end = " + PointText(bone->matrix3.TransformPoint(bone->definition->end));
}
