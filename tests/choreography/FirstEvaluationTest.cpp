// The first evaluation of a scene just opened, at any frame: every placed figure's bones are
// posed as they are after a run of frames that reaches the same frame.
#include "animation/FigureUpdate.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "model/BoneCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// World pivot and end of every bone of every placed figure, by "figure/bone".
using BonePoints = std::map<std::string, std::pair<Vec3, Vec3>>;

Chor* FirstChorOf(Project& project) {
    for (VeskObject* child = project.GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* chor = dynamic_cast<Chor*>(child))
            return chor;
    return nullptr;
}

// Opens the example and evaluates its scene at each of `frames` in turn.
BonePoints EvaluateExampleAt(const char* example, std::initializer_list<float> frames) {
    FreshHost();
    BonePoints points;
    if (!OpenProjectFile(ExamplePath(example).c_str()))
        return points;
    Chor* chor = FirstChorOf(*GetCurrentProject());
    if (chor) {
        for (float frame : frames) {
            chor->SetTime(frame);
            ApplyConstraintsIteratively(ScriptObject::FirstChildObject(chor), true);
        }
        for (ScriptObject* object = ScriptObject::FirstChildObject(chor); object;
             object = ScriptObject::NextSiblingObject(object))
            ForEachBoneOfObject(*object, [&](Bone* bone) {
                if (bone->definition)
                    points[std::string(object->GetName().CStr()) + "/" + bone->GetName().CStr()] = {
                        bone->matrix3.TransformPoint(bone->definition->pivot),
                        bone->matrix3.TransformPoint(bone->definition->end)};
            });
    }
    delete GetCurrentProject();
    return points;
}

bool SamePoint(const Vec3& a, const Vec3& b) {
    return (a - b).Length() < 1e-4f;
}

} // namespace

TEST(FirstEvaluation, AFrameAfterEveryActionPosesTheBonesAsARunToItDoes) {
    struct Case {
        const char* example;
        float frame;
    };
    for (const Case& c : {Case{"Shot.prj", 31}, Case{"Studio.prj", 40}, Case{"Shot.prj", 15}}) {
        const BonePoints first = EvaluateExampleAt(c.example, {c.frame});
        const BonePoints run = EvaluateExampleAt(c.example, {1, c.frame});
        ASSERT_FALSE(first.empty()) << c.example;
        ASSERT_EQ(first.size(), run.size()) << c.example;
        for (const auto& [name, ends] : run) {
            const auto& [pivot, end] = first.at(name);
            EXPECT_TRUE(SamePoint(pivot, ends.first) && SamePoint(end, ends.second))
                << c.example << " at " << c.frame << ": " << name;
        }
    }
    // The box's base at rest.
    const Vec3 pivot = EvaluateExampleAt("Studio.prj", {40}).at("Shortcut to Box/Base").first;
    EXPECT_TRUE(SamePoint(pivot, Vec3(5, 5, 0))) << pivot.x << " " << pivot.y << " " << pivot.z;
}
