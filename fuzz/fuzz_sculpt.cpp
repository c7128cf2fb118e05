// libFuzzer target: the input's bytes choose a script of spline edits (add, insert, delete,
// break, attach, close, join, hook, detach, move, Peak) on the rig fixture, which holds stacks,
// a hook and a closed spline. Each edit is one undo step; then every step is undone, which must
// save the bytes the model had at the start, and made again, which must save the bytes it had
// at the end, as many Redos as there were Undos, with no Redo offered after them. A difference
// stops the run as a finding. Each run starts from the fixture itself, copied afresh: the run
// before saved over it.
#include "DocumentFuzz.h"

#include "app/Project.h"
#include "foundation/MemoryStream.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineEdits.h"
#include "modeler/SplineNodes.h"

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

class SculptScript {
public:
    SculptScript(FigureCache& model, const std::uint8_t* data, std::size_t size)
        : model_(model), data_(data), size_(size) {}

    // One edit chosen by the next bytes; false when the input is used up.
    bool Step() {
        if (at_ + 3 > size_)
            return false;
        const int op = data_[at_] % 11;
        points_.clear();
        ForEachModelPoint(model_.splines, [&](ControlPoint* point) { points_.push_back(point); });
        if (points_.empty())
            return false;
        ControlPoint* a = points_[data_[at_ + 1] % points_.size()];
        ControlPoint* b = points_[data_[at_ + 2] % points_.size()];
        const float share = kAttachShares[data_[at_ + 2] % 4];
        at_ += 3;
        switch (op) {
        case 0:
        case 1: {
            const Vec3 at =
                op == 0 ? a->position + Vec3(1, 2, 0) : InsertPosition(*a, data_[at_ - 1] & 1);
            if (a->segment) {
                AddUndo(model_, UndoType::Marker);
                AddPointToSpline(model_, *a->segment, a, at, nullptr, data_[at_ - 1] & 1);
            }
            break;
        }
        case 2: {
            ListNode* list = nullptr;
            AddCPToList(list, a, false);
            AddCPToList(list, b, false);
            AddUndo(model_, UndoType::Marker);
            DeleteCPList(model_, list);
            FreeCPList(list);
            break;
        }
        case 3:
            Break(a, data_[at_ - 1] & 1);
            break;
        case 4:
        case 7: {
            ControlPoint* current = a;
            AttachPoint(model_, current, b, op == 4 ? share : 0.5f, [] {});
            break;
        }
        case 5:
            Close(a);
            break;
        case 6:
            Join(a, b);
            break;
        case 8:
            if (a->stackPrev || a->stackNext) {
                AddUndo(model_, UndoType::Marker);
                DetachPoint(model_, a, true);
                ValidateHooks(model_, true);
            }
            break;
        case 9: {
            // The stack moves as one, every member recorded, as a drag of a selected stack does.
            ListNode* list = nullptr;
            for (ControlPoint* member = a->StackHead(); member; member = member->stackNext)
                AddCPToList(list, member, false);
            AddUndo(model_, UndoType::Marker);
            AddUndoElement(model_, UndoType::Move, list);
            const Vec3 place = a->StackHead()->position + Vec3(0, 0, 3);
            for (ControlPoint* member = a->StackHead(); member; member = member->stackNext)
                member->position = place;
            FreeCPList(list);
            break;
        }
        default: {
            ListNode* list = nullptr;
            AddCPToList(list, a, false);
            AddUndo(model_, UndoType::Marker);
            AddUndoElement(model_, UndoType::Flags, list);
            PeakCPList(list);
            FreeCPList(list);
            break;
        }
        }
        return true;
    }

private:
    void Break(ControlPoint* current, bool after) {
        if (CanBreakAt(current, after))
            BreakAtPoint(model_, current, after);
    }
    void Close(ControlPoint* point) {
        ListNode* node = SplineNodeOf(model_.splines, point);
        ControlPoint* first = node ? node->item : nullptr;
        if (!first || first->prev || first->IsHook())
            return;
        ControlPoint* last = first;
        int count = 1;
        while (last->next) {
            last = last->next;
            ++count;
        }
        if (count >= 3 && !last->IsHook() && !StacksShareASegment(last, first))
            CloseSplineAtEnds(model_, last, first);
    }
    void Join(ControlPoint* a, ControlPoint* b) {
        ListNode* nodeA = SplineNodeOf(model_.splines, a);
        ListNode* nodeB = SplineNodeOf(model_.splines, b);
        const auto isOpenEnd = [](ControlPoint* point) {
            return !point->IsHook() && !IsOnClosedSpline(point) && (!point->prev || !point->next) &&
                   (point->prev || point->next);
        };
        if (!nodeA || !nodeB || nodeA == nodeB || !isOpenEnd(a) || !isOpenEnd(b) ||
            a->StackHead() == b->StackHead() || StacksShareASegment(a, b))
            return;
        AddUndo(model_, UndoType::Marker);
        JoinSplines(model_, a, b);
    }

    FigureCache& model_;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::vector<ControlPoint*> points_;
};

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
                __builtin_trap();
            Undo(*model);
        }
        if (SaveBytes(*model) != start)
            __builtin_trap();
        for (std::size_t redone = 0; redone < undone; ++redone)
            Redo(*model);
        if (CanRedo(*model) || SaveBytes(*model) != end)
            __builtin_trap();
        ExerciseModel(*model);
    }
    delete project;
    return 0;
}
