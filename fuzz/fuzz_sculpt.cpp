// libFuzzer target: the input's bytes choose a script of spline edits (add, insert, delete,
// break, attach, close, join, hook, detach, move, Peak) on the rig fixture, which holds stacks,
// a hook and a closed spline. Each edit is one undo step; then every step is undone, which must
// save the bytes the model had at the start, and made again, which must save the bytes it had
// at the end, as many Redos as there were Undos, with no Redo offered after them. A difference
// stops the run as a finding, the script printed as rows of the undo tests' table. Each run
// starts from the fixture itself, copied afresh: the run before saved over it.
#include "DocumentFuzz.h"

#include "SculptScript.h"
#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "modeler/SculptUndo.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The list keeps ten steps: nine can be undone to the head.
constexpr std::size_t kMostSteps = 9;
constexpr float kAttachShares[] = {0.05f, 0.3f, 0.6f, 0.95f};

std::string SaveBytes(FigureCache& model) {
    // Caches and patches are found again at the next draw; undo keeps neither.
    model.modelFlags |= kModelPatchesStale;
    ForEachModelPoint(model.splines, [](ControlPoint* point) {
        point->flags &= ~(CP_POSITION_VALID | CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID |
                          CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS);
        --point->worldStamp;
    });
    model.SetModified();
    MemoryStream parent;
    if (!model.Save(parent))
        __builtin_trap();
    std::ifstream file(model.GetName().CStr(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Each edit takes three bytes: the edit, the current point and the picked one (the last byte's
// low bits give the add direction and the attach's share too). Points are chosen among the
// model's as they are now, and named in the step by identifier.
class SculptScript {
public:
    SculptScript(FigureCache& model, const std::uint8_t* data, std::size_t size)
        : model_(model), data_(data), size_(size) {}

    // One edit chosen by the next bytes, made; false when the input is used up.
    bool Step() {
        if (at_ + 3 > size_)
            return false;
        std::vector<ControlPoint*> points;
        ForEachModelPoint(model_.splines, [&](ControlPoint* point) { points.push_back(point); });
        if (points.empty())
            return false;
        const std::uint8_t* bytes = data_ + at_;
        at_ += 3;
        const SculptStep step = StepOf(bytes, points);
        steps_.push_back(step);
        RunSculptStep(model_, step);
        return true;
    }

    // The steps made, as rows of the undo tests' table of sequences.
    std::string Rows() const {
        static const char* const kNames[] = {"Add",   "Insert", "Delete", "Break", "Attach",
                                             "Close", "Join",   "Detach", "Move",  "Peak"};
        std::ostringstream rows;
        for (const SculptStep& step : steps_)
            rows << "{E::" << kNames[static_cast<int>(step.edit)] << ", " << step.a << ", "
                 << step.b << ", " << step.share << "f, " << (step.after ? "true" : "false")
                 << "},\n";
        return rows.str();
    }

private:
    static SculptStep StepOf(const std::uint8_t* bytes, const std::vector<ControlPoint*>& points) {
        static constexpr SculptEdit kEdits[] = {
            SculptEdit::Add,    SculptEdit::Insert, SculptEdit::Delete, SculptEdit::Break,
            SculptEdit::Attach, SculptEdit::Close,  SculptEdit::Join,   SculptEdit::Attach,
            SculptEdit::Detach, SculptEdit::Move,   SculptEdit::Peak};
        const int op = bytes[0] % 11;
        SculptStep step{kEdits[op], points[bytes[1] % points.size()]->cpid,
                        points[bytes[2] % points.size()]->cpid};
        // The second attach drops at the middle of the segment.
        step.share = op == 7 ? 0.5f : kAttachShares[bytes[2] % 4];
        step.after = bytes[2] & 1;
        return step;
    }

    FigureCache& model_;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::vector<SculptStep> steps_;
};

// Stops the run as a finding, the script first printed as a row for the undo tests.
[[noreturn]] void Finding(const SculptScript& script) {
    std::fprintf(stderr, "sculpt script:\n%s", script.Rows().c_str());
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    Project* project = CreateProject("Project1");
    String fixture = FreshSeedCopy("tests/data/model", "Rig.mdl");
    if (FigureCache* model = FindOrLoadModelFile(fixture, project->GetObjectsFolder(), false)) {
        const std::string start = SaveBytes(*model);
        SculptScript script(*model, data, size);
        for (std::size_t step = 0; step < kMostSteps && script.Step(); ++step) {
        }
        const std::string end = SaveBytes(*model);
        // No more steps than edits: a Redo that is offered and does nothing is a finding too.
        std::size_t undone = 0;
        for (; CanUndo(*model); ++undone) {
            if (undone == kMostSteps)
                Finding(script);
            Undo(*model);
        }
        if (SaveBytes(*model) != start)
            Finding(script);
        for (std::size_t redone = 0; redone < undone; ++redone)
            Redo(*model);
        if (CanRedo(*model) || SaveBytes(*model) != end)
            Finding(script);
        ExerciseModel(*model);
    }
    delete project;
    return 0;
}
