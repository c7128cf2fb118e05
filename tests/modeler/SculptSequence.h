// Scripts of spline edits (SculptScript.h) on the rig fixture for the undo tests, and the state
// of the model to compare: its saved file and a dump of what the file leaves out (every point's
// links, stack, hook parameter and flags).
#pragma once

#include "SculptScript.h"
#include "model/ModelFileTestSupport.h"

#include "model/ControlPointList.h"
#include "modeler/SculptUndo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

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

    void RunStep(const SculptStep& step) { RunSculptStep(*model_, step); }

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
