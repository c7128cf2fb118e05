// The spline edits, headless on the rig fixture (an open spline 1-2-3, a closed spline 4-5-6,
// the stacks 2-7-9 and 1-13-12 with 12 a hook on the segment 13-14): each edit with its
// results, then Undo and Redo saving the model byte for byte as before and after it, and the
// attaches that must change nothing.
#include "model/ModelFileTestSupport.h"

#include "model/ControlPointList.h"
#include "model/PointCacheRecords.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineEdits.h"
#include "modeler/SplineNodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

ControlPoint* SplinesPoint(FigureCache& model, std::uint32_t cpid) {
    return FindCPByID(model.splines, cpid);
}

int SplinesCount(FigureCache& model) {
    int count = 0;
    for (ListNode* node = model.splines; node; node = node->next)
        ++count;
    return count;
}

// The identifiers of the spline through the point, from its first point.
std::vector<std::uint32_t> SplinesRun(FigureCache& model, std::uint32_t cpid) {
    std::vector<std::uint32_t> run;
    ListNode* node = FindSplineOfControlPoint(model.splines, SplinesPoint(model, cpid));
    if (node)
        ForEachSplinePoint(node->item, [&](ControlPoint* point) { run.push_back(point->cpid); });
    return run;
}

// The identifiers of the point's stack, from its base.
std::vector<std::uint32_t> SplinesStack(FigureCache& model, std::uint32_t cpid) {
    std::vector<std::uint32_t> stack;
    for (ControlPoint* member = SplinesPoint(model, cpid)->StackHead(); member;
         member = member->stackNext)
        stack.push_back(member->cpid);
    return stack;
}

std::vector<UndoType> SplinesRecords(FigureCache& model) {
    std::vector<UndoType> types;
    if (SculptUndoList* list = GetSculptUndoList(model))
        for (UndoElement* record = list->head; record; record = record->newer)
            types.push_back(record->type);
    return types;
}

ControlPoint* AddAfter(FigureCache& model, std::uint32_t cpid, const Vec3& at) {
    ControlPoint* current = SplinesPoint(model, cpid);
    return AddPointToSpline(model, *current->segment, current, at, nullptr, true);
}

const std::function<void()> kNothingBefore = [] {};

class SplineEditsTest : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        model_ = Load(CopyFixture("Rig.mdl"));
        ASSERT_TRUE(model_);
    }
    // The file as a save writes it; caches are found again at the next draw, so their marks
    // are left out.
    std::string Saved() { return ResaveWithoutCaches(*model_); }
    // The edit as one step (its marker first unless it records its own), checked, then taken
    // back and made again: the saves must equal those before and after it.
    void ExpectUndoRedo(const std::function<void(FigureCache&)>& edit, bool ownMarker,
                        const std::function<void(FigureCache&)>& check) {
        const std::string before = Saved();
        if (!ownMarker)
            AddUndo(*model_, UndoType::Marker);
        edit(*model_);
        check(*model_);
        const std::string after = Saved();
        ASSERT_NE(after, before);
        Undo(*model_);
        EXPECT_EQ(Saved(), before) << "after Undo";
        Redo(*model_);
        EXPECT_EQ(Saved(), after) << "after Redo";
        check(*model_);
        Undo(*model_);
        EXPECT_EQ(Saved(), before) << "after the second Undo";
    }

    FigureCache* model_ = nullptr;
};

TEST_F(SplineEditsTest, AddOnEmptySpaceStartsASplineOfTwoPointsAtOnePlace) {
    const int splines = SplinesCount(*model_);
    ExpectUndoRedo(
        [](FigureCache& m) {
            ListNode* node = AppendListNode(m.splines);
            AddUndoElement(m, UndoType::AddSpline, node);
            ControlPoint* second = AddPointToSpline(m, *SplinesPoint(m, 1)->segment, nullptr,
                                                    Vec3(3, 4, 5), node, true);
            ASSERT_TRUE(second);
            EXPECT_EQ(second->cpid, 16u);
            EXPECT_EQ(node->item->cpid, 15u);
        },
        false,
        [&](FigureCache& m) {
            EXPECT_EQ(SplinesCount(m), splines + 1);
            EXPECT_EQ(SplinesRun(m, 15), (std::vector<std::uint32_t>{15, 16}));
            ExpectNear(SplinesPoint(m, 16)->position, {3, 4, 5});
            ExpectNear(SplinesPoint(m, 15)->position, {3, 4, 5});
        });
    Redo(*model_);
    EXPECT_EQ(SplinesRecords(*model_),
              (std::vector<UndoType>{UndoType::Marker, UndoType::AddSpline, UndoType::AddPoint,
                                     UndoType::AddPoint}));
}

TEST_F(SplineEditsTest, AddToAPointGoesAfterOrBeforeItByTheDirection) {
    struct Case {
        std::uint32_t current;
        bool after;
        std::vector<std::uint32_t> run;
    };
    for (const Case& each : {Case{2, true, {1, 2, 15, 3}}, Case{2, false, {1, 15, 2, 3}},
                             Case{1, false, {15, 1, 2, 3}}, Case{5, true, {4, 5, 15, 6}},
                             Case{4, false, {15, 4, 5, 6}}}) {
        SCOPED_TRACE(testing::Message() << each.current << (each.after ? " after" : " before"));
        delete model_;
        model_ = Load(CopyFixture("Rig.mdl"));
        ExpectUndoRedo(
            [&](FigureCache& m) {
                ControlPoint* current = SplinesPoint(m, each.current);
                ASSERT_TRUE(AddPointToSpline(m, *current->segment, current, Vec3(1, 1, 1), nullptr,
                                             each.after));
            },
            false, [&](FigureCache& m) { EXPECT_EQ(SplinesRun(m, 15), each.run); });
    }
    // Before the first point of the closed spline the loop closer still closes it.
    AddUndo(*model_, UndoType::Marker);
    ControlPoint* first = SplinesPoint(*model_, 4);
    AddPointToSpline(*model_, *first->segment, first, Vec3(1, 1, 1), nullptr, false);
    EXPECT_EQ(SplinesPoint(*model_, 6)->next, SplinesPoint(*model_, 15));
}

// A point just added is drawn at once, its tangents asked for: without memory for its cache
// record the add makes nothing, records nothing, and leaves no record taken.
TEST_F(SplineEditsTest, AnAddWithoutMemoryForThePointsCacheRecordChangesNothing) {
    const std::string before = Saved();
    const std::vector<UndoType> records = SplinesRecords(*model_);
    const std::size_t inUse = PointCacheRecordsInUse();
    FailNextPointCacheTakes(1);
    EXPECT_EQ(AddAfter(*model_, 2, Vec3(6, 2, 0)), nullptr);
    FailNextPointCacheTakes(0);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(SplinesRecords(*model_), records);
    EXPECT_EQ(PointCacheRecordsInUse(), inUse);
}

TEST_F(SplineEditsTest, InsertPutsAThirdOfATangentAwayAndUndoRemovesOnlyTheNewPoint) {
    ControlPoint* current = SplinesPoint(*model_, 2);
    current->SetOutTangent(Vec3(3, 6, 0));
    current->SetInTangent(Vec3(-9, 0, 3));
    current->flags |= CP_OUT_TANGENT_VALID | CP_IN_TANGENT_VALID;
    const Vec3 place = *current->GetWorldPosition();
    ExpectNear(InsertPosition(*current, false), place + Vec3(1, 2, 0));
    ExpectNear(InsertPosition(*current, true), place + Vec3(3, 0, -1));
    ExpectUndoRedo([](FigureCache& m) { AddAfter(m, 2, Vec3(6, 2, 0)); }, false,
                   [](FigureCache& m) {
                       EXPECT_EQ(SplinesRun(m, 1), (std::vector<std::uint32_t>{1, 2, 15, 3}));
                   });
    EXPECT_FALSE(SplinesPoint(*model_, 15));
    EXPECT_EQ(SplinesRun(*model_, 1), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(SplineEditsTest, DeletingOpensAClosedSplineOfThreeAndRemovesASplineOfTwo) {
    // Undo gives points back to their splines, not to the groups that held them.
    delete model_->FindInTreeByTitle(String("Ring"), 0);
    const int splines = SplinesCount(*model_);
    ExpectUndoRedo(
        [](FigureCache& m) {
            ListNode* list = nullptr;
            AddCPToList(list, SplinesPoint(m, 5), false);
            DeleteCPList(m, list);
            FreeCPList(list);
        },
        false,
        [](FigureCache& m) {
            EXPECT_EQ(SplinesRun(m, 4), (std::vector<std::uint32_t>{4, 6}));
            EXPECT_FALSE(SplinesPoint(m, 6)->flags & CP_LOOP_END);
            EXPECT_EQ(SplinesPoint(m, 4)->prev, nullptr);
        });
    ExpectUndoRedo(
        [](FigureCache& m) {
            ListNode* list = nullptr;
            AddCPToList(list, SplinesPoint(m, 10), false);
            AddCPToList(list, SplinesPoint(m, 9), false);
            DeleteCPList(m, list);
            FreeCPList(list);
        },
        false,
        [&](FigureCache& m) {
            EXPECT_EQ(SplinesCount(m), splines - 1);
            EXPECT_FALSE(SplinesPoint(m, 9));
            EXPECT_FALSE(SplinesPoint(m, 10));
            EXPECT_EQ(SplinesStack(m, 2), (std::vector<std::uint32_t>{2, 7}));
        });
}

TEST_F(SplineEditsTest, DeletingAnEndPointLeavesItsNeighboursNoCachedScreenHandles) {
    // A view drew the spline 1-2-3 and kept its points' screen handles; without 3 the curve
    // of 2 ends there, and a view that trusted the kept handles would draw the old curve.
    for (std::uint32_t cpid : {1u, 2u})
        SplinesPoint(*model_, cpid)->flags |= CP_SCREEN_CACHE_BITS | CP_BASE_TANGENTS_VALID;
    ListNode* list = nullptr;
    AddCPToList(list, SplinesPoint(*model_, 3), false);
    AddUndo(*model_, UndoType::Marker);
    DeleteCPList(*model_, list);
    FreeCPList(list);
    for (std::uint32_t cpid : {1u, 2u})
        EXPECT_EQ(SplinesPoint(*model_, cpid)->flags & CP_SCREEN_CACHE_BITS, 0u) << cpid;
}

TEST_F(SplineEditsTest, AfterDeletingTheHighestIdentifiersTheNextPointReusesTheFirstFreed) {
    ListNode* list = nullptr;
    AddCPToList(list, SplinesPoint(*model_, 14), false);
    AddUndo(*model_, UndoType::Marker);
    // The spline 13-14 goes whole; the hook on it finds a host in the stack it is left in.
    EXPECT_EQ(DeleteCPList(*model_, list), 12u);
    FreeCPList(list);
    EXPECT_FALSE(SplinesPoint(*model_, 13));
    ControlPoint* added = AddAfter(*model_, 3, Vec3(20, 0, 0));
    EXPECT_EQ(added->cpid, 13u);
}

TEST_F(SplineEditsTest, BreakingAnOpenSplineMakesTwoAndAClosedOneOpens) {
    AddAfter(*model_, 3, Vec3(15, 0, 0));
    model_->FreeUndoList();
    EXPECT_FALSE(CanBreakAt(SplinesPoint(*model_, 3), true));
    EXPECT_FALSE(CanBreakAt(SplinesPoint(*model_, 2), false));
    EXPECT_FALSE(CanBreakAt(SplinesPoint(*model_, 1), true));
    ASSERT_TRUE(CanBreakAt(SplinesPoint(*model_, 2), true));
    const int splines = SplinesCount(*model_);
    ExpectUndoRedo([](FigureCache& m) { ASSERT_TRUE(BreakAtPoint(m, SplinesPoint(m, 2), true)); },
                   true,
                   [&](FigureCache& m) {
                       EXPECT_EQ(SplinesCount(m), splines + 1);
                       EXPECT_EQ(SplinesRun(m, 1), (std::vector<std::uint32_t>{1, 2}));
                       EXPECT_EQ(SplinesRun(m, 3), (std::vector<std::uint32_t>{3, 15}));
                   });
    // Cut after the closed spline's first point: it opens with 5 first.
    ExpectUndoRedo([](FigureCache& m) { ASSERT_TRUE(BreakAtPoint(m, SplinesPoint(m, 5), false)); },
                   true,
                   [&](FigureCache& m) {
                       EXPECT_EQ(SplinesCount(m), splines);
                       EXPECT_EQ(SplinesRun(m, 4), (std::vector<std::uint32_t>{5, 6, 4}));
                       EXPECT_FALSE(SplinesPoint(m, 6)->flags & CP_LOOP_END);
                   });
    // Cut elsewhere, the undo closes the loop again with its own first point first.
    ExpectUndoRedo([](FigureCache& m) { ASSERT_TRUE(BreakAtPoint(m, SplinesPoint(m, 5), true)); },
                   true,
                   [&](FigureCache& m) {
                       EXPECT_EQ(SplinesRun(m, 4), (std::vector<std::uint32_t>{6, 4, 5}));
                       EXPECT_FALSE(SplinesPoint(m, 6)->flags & CP_LOOP_END);
                   });
    EXPECT_EQ(SplinesRun(*model_, 4), (std::vector<std::uint32_t>{4, 5, 6}));
    EXPECT_TRUE(SplinesPoint(*model_, 6)->flags & CP_LOOP_END);
}

TEST_F(SplineEditsTest, AttachingWithinTheEndTenthsStacksClosesOrJoins) {
    // 8 on the closed spline's point: 5 has two neighbours, so the stacks join.
    ExpectUndoRedo(
        [](FigureCache& m) {
            ControlPoint* current = SplinesPoint(m, 8);
            ASSERT_EQ(AttachPoint(m, current, SplinesPoint(m, 5), 0.05f, kNothingBefore), 1);
        },
        true,
        [](FigureCache& m) {
            EXPECT_EQ(SplinesStack(m, 5), (std::vector<std::uint32_t>{5, 8}));
        });
    // The free end on its own other end closes the spline.
    ExpectUndoRedo(
        [](FigureCache& m) {
            ControlPoint* current = SplinesPoint(m, 3);
            ASSERT_EQ(AttachPoint(m, current, SplinesPoint(m, 1), 0.95f, kNothingBefore), 1);
        },
        true,
        [](FigureCache& m) {
            EXPECT_FALSE(SplinesPoint(m, 3));
            EXPECT_EQ(SplinesRun(m, 1), (std::vector<std::uint32_t>{1, 2}));
            EXPECT_TRUE(SplinesPoint(m, 2)->flags & CP_LOOP_END);
            EXPECT_EQ(SplinesPoint(m, 1)->prev, SplinesPoint(m, 2));
        });
    // On another spline's free end: one spline, A's reversed to run from B's first point.
    const int splines = SplinesCount(*model_);
    ExpectUndoRedo(
        [](FigureCache& m) {
            ControlPoint* current = SplinesPoint(m, 8);
            ASSERT_EQ(AttachPoint(m, current, SplinesPoint(m, 14), 1.0f, kNothingBefore), 1);
        },
        true,
        [&](FigureCache& m) {
            EXPECT_EQ(SplinesCount(m), splines - 1);
            EXPECT_FALSE(SplinesPoint(m, 8));
            EXPECT_EQ(SplinesRun(m, 13), (std::vector<std::uint32_t>{13, 14, 7}));
        });
}

TEST_F(SplineEditsTest, JoiningAndClosingEndsThatStandInStacksSeparateTheStacksOnUndo) {
    // 7 (stack 2-7-9) and 13 (stack 1-13-12, 12 hooked on 13-14): the stacks merge.
    ExpectUndoRedo([](FigureCache& m) { JoinSplines(m, SplinesPoint(m, 7), SplinesPoint(m, 13)); },
                   false,
                   [](FigureCache& m) {
                       EXPECT_FALSE(SplinesPoint(m, 7));
                       EXPECT_EQ(SplinesRun(m, 14), (std::vector<std::uint32_t>{14, 13, 8}));
                       // The hook on 13-14 went with the reversed segment to 14.
                       EXPECT_EQ(SplinesStack(m, 13), (std::vector<std::uint32_t>{1, 13, 2, 9}));
                       EXPECT_EQ(SplinesStack(m, 12), (std::vector<std::uint32_t>{14, 12}));
                   });
    // A three-point spline whose last point stands in the stack of 8, closed on its first.
    ListNode* node = AppendListNode(model_->splines);
    SegmentCache& segment = *SplinesPoint(*model_, 1)->segment;
    ControlPoint* second = AddPointToSpline(*model_, segment, nullptr, Vec3(0, 0, 9), node, true);
    ControlPoint* last = AddPointToSpline(*model_, segment, second, Vec3(0, 0, 9), nullptr, true);
    second->position = Vec3(3, 0, 9);
    ControlPoint* eight = SplinesPoint(*model_, 8);
    eight->stackNext = last;
    last->stackPrev = eight;
    UpdateSplineStartLinks(eight);
    model_->FreeUndoList();
    ExpectUndoRedo(
        [](FigureCache& m) { CloseSplineAtEnds(m, SplinesPoint(m, 17), SplinesPoint(m, 15)); },
        true,
        [](FigureCache& m) {
            EXPECT_FALSE(SplinesPoint(m, 17));
            EXPECT_EQ(SplinesRun(m, 15), (std::vector<std::uint32_t>{15, 16}));
            EXPECT_EQ(SplinesStack(m, 15), (std::vector<std::uint32_t>{15, 8}));
        });
}

TEST_F(SplineEditsTest, TheEndThatStaysInAJoinHostsTheHooksOnTheRemovedEndsSegment) {
    // 13 (first of 13-14, hosting the hook 12, in the stack 1-13-12) goes: 7 hosts 12 on 7-14.
    ExpectUndoRedo([](FigureCache& m) { JoinSplines(m, SplinesPoint(m, 13), SplinesPoint(m, 7)); },
                   false,
                   [](FigureCache& m) {
                       EXPECT_FALSE(SplinesPoint(m, 13));
                       EXPECT_EQ(SplinesRun(m, 8), (std::vector<std::uint32_t>{8, 7, 14}));
                       EXPECT_EQ(SplinesStack(m, 7), (std::vector<std::uint32_t>{2, 7, 12, 9, 1}));
                       EXPECT_TRUE(SplinesPoint(m, 12)->IsHook());
                   });
    // 14 is last: reversing 13-14 hands 14 the hook, and 1 takes it over.
    ExpectUndoRedo([](FigureCache& m) { JoinSplines(m, SplinesPoint(m, 14), SplinesPoint(m, 1)); },
                   false,
                   [](FigureCache& m) {
                       EXPECT_FALSE(SplinesPoint(m, 14));
                       EXPECT_EQ(SplinesRun(m, 3), (std::vector<std::uint32_t>{3, 2, 1, 13}));
                       EXPECT_EQ(SplinesStack(m, 1), (std::vector<std::uint32_t>{1, 12, 13}));
                       EXPECT_FLOAT_EQ(AsHook(SplinesPoint(m, 12))->hookParameter, 0.75f);
                   });
}

TEST_F(SplineEditsTest, AttachingBetweenTheTenthsHooksAtTheNearestQuarter) {
    ExpectUndoRedo(
        [](FigureCache& m) {
            ControlPoint* current = SplinesPoint(m, 8);
            ASSERT_EQ(AttachPoint(m, current, SplinesPoint(m, 2), 0.3f, kNothingBefore), 1);
            ASSERT_TRUE(AsHook(current));
            EXPECT_FLOAT_EQ(AsHook(current)->hookParameter, 0.25f);
        },
        true,
        [](FigureCache& m) {
            EXPECT_TRUE(SplinesPoint(m, 8)->IsHook());
            EXPECT_EQ(SplinesStack(m, 2), (std::vector<std::uint32_t>{2, 8, 7, 9}));
        });
    // At 0.6 the picked point is the segment's second: the hook hangs on the segment before it.
    ControlPoint* current = SplinesPoint(*model_, 8);
    ASSERT_EQ(AttachPoint(*model_, current, SplinesPoint(*model_, 3), 0.6f, kNothingBefore), 1);
    EXPECT_FLOAT_EQ(AsHook(current)->hookParameter, 0.5f);
    EXPECT_EQ(SplinesStack(*model_, 2), (std::vector<std::uint32_t>{2, 8, 7, 9}));
}

// Each refusal changes nothing, records nothing and says why.
TEST_F(SplineEditsTest, AttachesThatWouldCorruptTheNetworkChangeNothing) {
    using R = AttachRefusal;
    struct Case {
        const char* name;
        std::uint32_t current;
        std::uint32_t picked;
        float t;
        AttachRefusal why;
    };
    const std::vector<Case> cases = {
        {"onto itself", 8, 8, 0.0f, R::kOwnStack},
        {"onto its spline neighbour", 8, 7, 0.0f, R::kOwnStack},
        {"onto its own stack base", 7, 2, 1.0f, R::kOwnStack},
        {"onto a member of its own stack", 9, 7, 0.0f, R::kOwnStack},
        {"a hook beside a hook", 11, 5, 0.5f, R::kBesideAHook},
        {"a stacked point as a hook", 7, 5, 0.5f, R::kStackedPoint},
        {"a hook on its own segment", 14, 13, 0.5f, R::kOwnSegment},
        {"an end joined to the neighbour of a hook in its stack", 1, 11, 0.05f, R::kOwnStack},
        {"an end joined to the stack of its own neighbour", 14, 1, 0.0f, R::kOwnStack},
    };
    const std::string before = Saved();
    const std::vector<UndoType> records = SplinesRecords(*model_);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        bool announced = false;
        AttachRefusal why = R::kNone;
        ControlPoint* current = SplinesPoint(*model_, each.current);
        EXPECT_EQ(AttachPoint(
                      *model_, current, SplinesPoint(*model_, each.picked), each.t,
                      [&] { announced = true; }, &why),
                  0);
        EXPECT_EQ(why, each.why);
        EXPECT_NE(std::string(AttachRefusalText(why)), "");
        EXPECT_FALSE(announced);
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(SplinesRecords(*model_), records);
    }

    // The hook 12, turned to start its spline 12-11, hosts nothing.
    ListNode* node = SplineNodeOf(model_->splines, SplinesPoint(*model_, 12));
    ASSERT_NE(node, nullptr);
    ReverseSpline(node);
    const std::string reversed = Saved();
    AttachRefusal why = R::kNone;
    ControlPoint* current = SplinesPoint(*model_, 8);
    EXPECT_EQ(AttachPoint(
                  *model_, current, SplinesPoint(*model_, 12), 0.3f, [] {}, &why),
              0);
    EXPECT_EQ(why, R::kSegmentStartsAtAHook);
    EXPECT_EQ(Saved(), reversed);
}

TEST_F(SplineEditsTest, DetachingAndTheHookCheckAreTakenBack) {
    ExpectUndoRedo([](FigureCache& m) { DetachPoint(m, SplinesPoint(m, 7), true); }, false,
                   [](FigureCache& m) {
                       EXPECT_EQ(SplinesStack(m, 2), (std::vector<std::uint32_t>{2, 9}));
                       EXPECT_EQ(SplinesStack(m, 7), (std::vector<std::uint32_t>{7}));
                   });
    // The hook's host 13 loses its next point: the check unhooks and detaches the hook.
    ExpectUndoRedo(
        [](FigureCache& m) {
            ASSERT_TRUE(BreakSplineAt(m, SplinesPoint(m, 13)));
            ValidateHooks(m, true);
        },
        true,
        [](FigureCache& m) {
            EXPECT_FALSE(SplinesPoint(m, 12)->IsHook());
            EXPECT_EQ(SplinesStack(m, 12), (std::vector<std::uint32_t>{12}));
            EXPECT_EQ(SplinesStack(m, 1), (std::vector<std::uint32_t>{1, 13}));
        });
}

} // namespace
