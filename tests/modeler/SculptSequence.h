// Scripts of spline edits on the rig fixture for the undo tests: each edit as the model view
// makes it, one undo step, and the state of the model to compare, its saved file and a dump of
// what the file leaves out (every point's links, stack, hook parameter and flags).
#pragma once

#include "model/ModelFileTestSupport.h"

#include "model/ControlPointList.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineEdits.h"
#include "modeler/SplineNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

enum class SculptEdit { Add, Insert, Delete, Break, Attach, Close, Join, Detach, Move, Peak };

// An edit on the points named by identifier: `a` the current point, `b` the picked or second
// one, `share` where on the picked segment an attach drops, `after` the add direction.
struct SculptStep {
    SculptEdit edit;
    std::uint32_t a;
    std::uint32_t b = 0;
    float share = 0;
    bool after = false;
};

struct ModelState {
    std::string saved;
    std::string dump;
    bool operator==(const ModelState&) const = default;
};

class SculptSequenceTest : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        model_ = Load(CopyFixture("Rig.mdl"));
        ASSERT_TRUE(model_);
    }

    ModelState State() {
        ForEachModelPoint(model_->splines, [](ControlPoint* point) { --point->worldStamp; });
        return {ResaveWithoutCaches(*model_), Dump()};
    }

    void ExpectState(const ModelState& expected, const char* when) {
        const ModelState now = State();
        EXPECT_EQ(now.saved, expected.saved) << when;
        EXPECT_EQ(now.dump, expected.dump) << when;
    }

    // The step's edit; nothing when its points are gone or the edit does not apply to them.
    void RunStep(const SculptStep& step) {
        FigureCache& m = *model_;
        ControlPoint* a = FindCPByID(m.splines, step.a);
        ControlPoint* b = step.b ? FindCPByID(m.splines, step.b) : a;
        if (!a || !b)
            return;
        switch (step.edit) {
        case SculptEdit::Add:
        case SculptEdit::Insert: {
            const Vec3 at = step.edit == SculptEdit::Add ? a->position + Vec3(1, 2, 0)
                                                         : InsertPosition(*a, step.after);
            if (a->segment) {
                AddUndo(m, UndoType::Marker);
                AddPointToSpline(m, *a->segment, a, at, nullptr, step.after);
            }
            break;
        }
        case SculptEdit::Delete: {
            ListNode* list = nullptr;
            AddCPToList(list, a, false);
            AddCPToList(list, b, false);
            AddUndo(m, UndoType::Marker);
            DeleteCPList(m, list);
            FreeCPList(list);
            break;
        }
        case SculptEdit::Break:
            if (CanBreakAt(a, step.after))
                BreakAtPoint(m, a, step.after);
            break;
        case SculptEdit::Attach: {
            ControlPoint* current = a;
            AttachPoint(m, current, b, step.share, [] {});
            break;
        }
        case SculptEdit::Close:
            Close(a);
            break;
        case SculptEdit::Join:
            Join(a, b);
            break;
        case SculptEdit::Detach:
            if (a->stackPrev || a->stackNext) {
                AddUndo(m, UndoType::Marker);
                DetachPoint(m, a, true);
                ValidateHooks(m, true);
            }
            break;
        case SculptEdit::Move: {
            // The stack moves as one, every member recorded, as a drag of a selected stack does.
            ListNode* list = nullptr;
            for (ControlPoint* member = a->StackHead(); member; member = member->stackNext)
                AddCPToList(list, member, false);
            AddUndo(m, UndoType::Marker);
            AddUndoElement(m, UndoType::Move, list);
            const Vec3 place = a->StackHead()->position + Vec3(0, 0, 3);
            for (ControlPoint* member = a->StackHead(); member; member = member->stackNext)
                member->position = place;
            FreeCPList(list);
            break;
        }
        case SculptEdit::Peak: {
            ListNode* list = nullptr;
            AddCPToList(list, a, false);
            AddUndo(m, UndoType::Marker);
            AddUndoElement(m, UndoType::Flags, list);
            PeakCPList(list);
            FreeCPList(list);
            break;
        }
        }
    }

    // The hooks that follow no point of a spline in their stack, by identifier; empty when
    // every hook has its host.
    std::string HooksWithoutHost() {
        std::string found;
        ForEachModelPoint(model_->splines, [&](ControlPoint* point) {
            if (!point->IsHook())
                return;
            const ControlPoint* host = point->stackPrev;
            while (host && host->IsHook())
                host = host->stackPrev;
            if (!host || !host->next)
                found += std::to_string(point->cpid) + ' ';
        });
        return found;
    }

    // The step markers older than the cursor, and the cursor when it is no marker: the steps
    // recorded that Undo can take back.
    int StepsToUndo() {
        int steps = 0;
        SculptUndoList* list = GetSculptUndoList(*model_);
        UndoElement* record = list ? list->cursor : nullptr;
        if (record && record->type == UndoType::Marker)
            record = record->older;
        for (; record; record = record->older)
            steps += record->type == UndoType::Marker;
        return steps;
    }

    FigureCache* model_ = nullptr;

private:
    // Closes the open spline of `point` at its ends when it has three points or more.
    void Close(ControlPoint* point) {
        ListNode* node = SplineNodeOf(model_->splines, point);
        ControlPoint* first = node ? node->item : nullptr;
        if (!first || first->prev || first->IsHook())
            return;
        ControlPoint* last = first;
        int count = 1;
        for (; last->next; last = last->next)
            ++count;
        if (count >= 3 && !last->IsHook() && !StacksShareASegment(last, first))
            CloseSplineAtEnds(*model_, last, first);
    }
    // Joins two open ends of different splines and stacks.
    void Join(ControlPoint* a, ControlPoint* b) {
        ListNode* nodeA = SplineNodeOf(model_->splines, a);
        ListNode* nodeB = SplineNodeOf(model_->splines, b);
        const auto isOpenEnd = [](ControlPoint* point) {
            return !point->IsHook() && !IsOnClosedSpline(point) && (!point->prev || !point->next) &&
                   (point->prev || point->next);
        };
        if (!nodeA || !nodeB || nodeA == nodeB || !isOpenEnd(a) || !isOpenEnd(b) ||
            a->StackHead() == b->StackHead() || StacksShareASegment(a, b))
            return;
        AddUndo(*model_, UndoType::Marker);
        JoinSplines(*model_, a, b);
    }

    static std::uint32_t Id(const ControlPoint* point) { return point ? point->cpid : 0; }

    // Every spline from its first point, every point with its links, stack, hook parameter,
    // place and flags but the selection and the cache marks that the next draw sets again.
    std::string Dump() {
        // The selection mark is no part of the model that undo keeps, nor of its file.
        constexpr std::uint32_t kLeftOut =
            CP_POSITION_VALID | CP_IN_TANGENT_VALID | CP_OUT_TANGENT_VALID |
            CP_BASE_TANGENTS_VALID | CP_SCREEN_CACHE_BITS | CP_REDRAW | CP_MODIFIED | CP_IN_LIST;
        std::ostringstream out;
        out << "greatest " << model_->greatestCPID << '\n';
        for (ListNode* node = model_->splines; node; node = node->next) {
            out << "spline " << Id(node->item) << '\n';
            if (!node->item)
                continue;
            ForEachSplinePoint(node->item, [&](ControlPoint* p) {
                // A stack has its base's place and a hook its host segment's: the next draw
                // places them.
                out << ' ' << p->cpid;
                if (!p->IsHook() && !p->stackPrev)
                    out << " at " << p->position.x << ' ' << p->position.y << ' ' << p->position.z;
                out << " prev " << Id(p->prev) << " next " << Id(p->next) << " stack "
                    << Id(p->stackPrev) << '/' << Id(p->stackNext) << " owner "
                    << Id(p->positionOwner) << " flags " << std::hex << (p->flags & ~kLeftOut)
                    << std::dec;
                if (HookControlPoint* hook = AsHook(p))
                    out << " hook " << hook->hookParameter;
                out << '\n';
            });
        }
        return out.str();
    }
};
