// The sculpt undo list, headless on the rig fixture (stacks, a hook, a closed loop, segments):
// every record kind taken back and made again byte for byte, the step limit, the empty step an
// undo leaves, deleted points coming back whole, allocation failure, the segments whose going
// frees the list, the check of hooks, and seeded random edits.
#include "model/ModelFileTestSupport.h"

#include "foundation/MemoryPool.h"
#include "model/BoneCache.h"
#include "model/ControlPointList.h"
#include "model/GroupObject.h"
#include "model/SegmentCache.h"
#include "model/SplineEditing.h"
#include "modeler/HookUpkeep.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The network is searched on each call, so the answer follows the links as they stand now: null
// once the point has been unlinked, as the deletion test asserts for 7. Look a point up again
// after a step that deletes, restores or converts it instead of relying on an older pointer.
ControlPoint* RigPoint(FigureCache& model, std::uint32_t cpid) {
    return FindCPByID(model.splines, cpid);
}

// The index counts nodes from the head of the model's spline list, starting at 0, and running off
// the end gives null. The tests depend on the order in the rig: index 2 holds 9-10, index 3 is
// headed by 7, index 4 is the closed spline 4-5-6. Adding or removing a node ahead of one of these
// shifts its number.
ListNode* RigSpline(FigureCache& model, int index) {
    ListNode* node = model.splines;
    while (node && index-- > 0)
        node = node->next;
    return node;
}

// A list of the points, unmarked; the caller frees it.
ListNode* RigList(FigureCache& model, std::initializer_list<std::uint32_t> cpids) {
    ListNode* list = nullptr;
    for (std::uint32_t cpid : cpids)
        AddCPToList(list, RigPoint(model, cpid), false);
    return list;
}

// Any member may be passed, because the walk starts from the stack's base. Given 7 of the stack
// 2-7-9, it moves 2, 7 and 9 by the same offset, so points that shared a position still share one
// afterwards.
void MoveStackOf(ControlPoint* point, const Vec3& offset) {
    for (ControlPoint* member = point->StackHead(); member; member = member->stackNext)
        member->position = member->position + offset;
}

// Empty when the texts are equal, else the first line that differs in each.
std::string SavedDifference(const std::string& got, const std::string& expected) {
    if (got == expected)
        return {};
    // Finds the first index where the texts part. If one text is the beginning of the other, the
    // loop stops at the shorter length and the excerpt starts at the line where that text ends.
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    // The backward search starts one character before the difference, so a line break that is
    // itself the difference is not taken for the start of the line. With "a\nbc" against "a\nbd"
    // the difference is at 3, the break is found at 1, and both excerpts start at 2: "bc" and
    // "bd".
    const std::size_t line = got.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = line == std::string::npos ? 0 : line + 1;
    return "got \"" + got.substr(from, 60) + "\" where the model had \"" +
           expected.substr(from, 60) + "\"";
}

// The undo records' cursor, or null.
UndoElement* UndoCursor(FigureCache& model) {
    // Two states give null here: a model without a list, and a list that exists but whose cursor
    // is null. A test that must tell them apart has to ask GetSculptUndoList itself.
    SculptUndoList* list = GetSculptUndoList(model);
    return list ? list->cursor : nullptr;
}

class SculptUndoTest : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        model_ = Load(CopyFixture("Rig.mdl"));
        ASSERT_TRUE(model_);
    }
    // The model's file as a save writes it; its patches are left out (they are found again from
    // the network at the next draw, so undo does not keep them).
    std::string Saved() {
        // Taking the text is not a pure read: each call lowers the worldStamp of the points it
        // visits by one before the model is written. Both sides of a comparison must therefore
        // come from this method, so that they are prepared in the same way.
        ForEachModelPoint(model_->splines, [](ControlPoint* point) { --point->worldStamp; });
        // The flag words carry the cache marks as they are at the moment of saving.
        return ResaveWithoutCaches(*model_);
    }
    // One step: a marker, then the edit with its records.
    void Step(const std::function<void(FigureCache&)>& edit) {
        // The marker goes in before the edit's records because one undo runs back to a marker. An
        // edit with several records is thus taken back by a single Undo, and an edit that records
        // nothing still leaves a step that changes nothing.
        AddUndo(*model_, UndoType::Marker);
        edit(*model_);
    }

    // Tests that need the rig afresh delete this pointer and load again at once. Points, nodes and
    // the undo list fetched from the earlier model must not be used after that.
    FigureCache* model_ = nullptr;
};

// An edit both changes the model and adds its records. Where the record has to hold the earlier
// state, as for moves, biases, flags and deletions, it is added before the change; additions,
// joins, attaches and reversals are recorded once they are done.
struct RecordCase {
    const char* name;
    std::function<void(FigureCache&)> edit;
};

// Other tests pick entries by position: [0] is the move and [3] is the point added to the closed
// loop, so new cases belong at the end. The lambdas capture nothing and take the model as an
// argument, which lets the one static table serve each freshly loaded rig.
const std::vector<RecordCase>& RecordCases() {
    static const std::vector<RecordCase> cases = {
        {"move a lone point and a stack",
         [](FigureCache& m) {
             // Point 3 stands alone and 2 is the base of the stack 2-7-9. The list names just the
             // base although 7 and 9 move as well, so undo has to bring the upper members back
             // through it. The record precedes the moves because it must hold the old positions.
             ListNode* list = RigList(m, {3, 2});
             AddUndoElement(m, UndoType::Move, list);
             RigPoint(m, 3)->position = Vec3(7, 8, 9);
             MoveStackOf(RigPoint(m, 2), Vec3(0, 1, 0));
             FreeCPList(list);
         }},
        {"bias",
         [](FigureCache& m) {
             ListNode* list = RigList(m, {3, 5});
             AddUndoElement(m, UndoType::Bias, list);
             // One point changes its first bias and the other its second, so a record that kept
             // only one of the two would fail the comparison.
             RigPoint(m, 3)->bias1 = Vec3(10, 20, 2);
             RigPoint(m, 5)->bias2 = Vec3(-5, 0, 0.5f);
             FreeCPList(list);
         }},
        {"flags",
         [](FigureCache& m) {
             ListNode* list = RigList(m, {1, 2, 3});
             AddUndoElement(m, UndoType::Flags, list);
             PeakCPList(list);
             FreeCPList(list);
         }},
        {"add the point that closes a loop",
         [](FigureCache& m) {
             // Point 6 closes the loop 4-5-6, so the new point comes between 6 and 4 and takes
             // over the role of closer. It is recorded after it has been linked and given its
             // segment, so that redo can bring back the finished state.
             ControlPoint* closer = RigPoint(m, 6);
             ControlPoint* added = m.InsertCPAfter(closer, Vec3(1, 1, 1), false);
             closer->segment->AssignCP(added);
             AddUndoElement(m, UndoType::AddPoint, added);
         }},
        {"delete a spline's head from the middle of a stack",
         [](FigureCache& m) {
             // Point 7 is the head of its spline 7-8 and also stands between 2 and 9 in a stack.
             // The record must come before the unlinking, while the spline and stack neighbours it
             // has to restore can still be read from the point.
             ControlPoint* point = RigPoint(m, 7);
             AddUndoElement(m, UndoType::DeletePoint, point);
             UnlinkCPFromSpline(RigSpline(m, 3), point);
         }},
        {"delete a hook",
         [](FigureCache& m) {
             ControlPoint* hook = RigPoint(m, 12);
             AddUndoElement(m, UndoType::DeletePoint, hook);
             UnlinkCPFromSpline(RigSpline(m, 1), hook);
         }},
        {"delete a whole spline of a segment",
         [](FigureCache& m) {
             // The points go from the tail, 10 before 9, and the emptied node goes last. Undo
             // works from the newest record back, so the spline's node is in the list again before
             // its points return to it. The node pointer stays usable until RemoveListNode.
             ListNode* node = RigSpline(m, 2);
             for (std::uint32_t cpid : {10u, 9u}) {
                 AddUndoElement(m, UndoType::DeletePoint, RigPoint(m, cpid));
                 UnlinkCPFromSpline(node, RigPoint(m, cpid));
             }
             AddUndoElement(m, UndoType::DeleteSpline, node);
             RemoveListNode(m.splines, node);
         }},
        {"reverse a spline that hosts a hook",
         [](FigureCache& m) {
             // Reversing a spline twice gives its first order again, so this record needs no
             // earlier state and may follow the change.
             ReverseSpline(RigSpline(m, 0));
             AddUndoElement(m, UndoType::Reverse, RigSpline(m, 0));
         }},
        {"attach",
         [](FigureCache& m) {
             // The two stack links are set by hand and must agree: 8 becomes the base and 3 stands
             // on it. The links kept for spline starts are then brought up to date, before the
             // record is added.
             ControlPoint* last = RigPoint(m, 8);
             ControlPoint* point = RigPoint(m, 3);
             last->stackNext = point;
             point->stackPrev = last;
             UpdateSplineStartLinks(last);
             // Recorded on the point that joins the stack, as the attaches of the program do.
             AddUndoElement(m, UndoType::Attach, point);
         }},
        {"detach from the middle of a stack",
         [](FigureCache& m) { DetachPoint(m, RigPoint(m, 7), true); }},
        {"join that closes a spline",
         [](FigureCache& m) {
             // A closed spline needs three things at once: the last point's next, the first
             // point's prev, and CP_LOOP_END on the last point. Here 1-2-3 becomes a ring in which
             // 3 is the closer.
             ControlPoint* last = RigPoint(m, 3);
             ControlPoint* first = RigPoint(m, 1);
             last->next = first;
             first->prev = last;
             last->flags |= CP_LOOP_END;
             AddUndoElement(m, UndoType::Join, last);
         }},
        {"break an open spline into a new one",
         [](FigureCache& m) {
             // Breaking 1-2-3 after 2 leaves 1-2 and a new spline headed by 3. The new node takes
             // point->next, and both records are made, before the link is cleared; afterwards 3
             // could no longer be reached through 2. Both halves then have their start links
             // updated.
             ControlPoint* point = RigPoint(m, 2);
             ListNode* node = AppendListNode(m.splines);
             node->item = point->next;
             AddUndoElement(m, UndoType::AddSpline, node);
             AddUndoElement(m, UndoType::Break, point);
             point->next->prev = nullptr;
             point->next = nullptr;
             UpdateSplineStartLinks(point);
             UpdateSplineStartLinks(node->item);
         }},
        {"change the head of a closed spline",
         [](FigureCache& m) {
             // The order 4-5-6 becomes 5-6-4 without touching the ring's links: the node points to
             // 5, and the closing flag passes from 6 to 4, the point now before the head. The
             // record is made on the old head while it still is the head.
             AddUndoElement(m, UndoType::ChangeHead, RigPoint(m, 4));
             RigSpline(m, 4)->item = RigPoint(m, 5);
             RigPoint(m, 6)->flags &= ~CP_LOOP_END;
             RigPoint(m, 4)->flags |= CP_LOOP_END;
         }},
        {"unhook",
         [](FigureCache& m) {
             AddUndoElement(m, UndoType::Unhook, RigPoint(m, 12));
             RigPoint(m, 12)->flags &= ~CP_HOOK;
             UpdateSplineStartLinks(RigPoint(m, 12));
         }},
        {"dangle and undangle",
         [](FigureCache& m) {
             // Two points get opposite changes within one step, so a single undo has to reverse
             // both records.
             RigPoint(m, 3)->flags |= CP_DANGLING;
             AddUndoElement(m, UndoType::Dangle, RigPoint(m, 3));
             RigPoint(m, 2)->flags &= ~CP_DANGLING;
             AddUndoElement(m, UndoType::Undangle, RigPoint(m, 2));
         }},
    };
    return cases;
}

TEST_F(SculptUndoTest, EveryRecordKindTakesItsChangeBackAndMakesItAgainByteForByte) {
    for (const RecordCase& recordCase : RecordCases()) {
        SCOPED_TRACE(recordCase.name);
        // Each case starts from the fixture as loaded.
        delete model_;
        model_ = Load(CopyFixture("Rig.mdl"));
        ASSERT_TRUE(model_);
        // The three texts pin down the round trip: undo must give the first, redo the second, and
        // another undo the first again. The last one shows that redo left the records fit to be
        // undone once more.
        const std::string before = Saved();
        Step(recordCase.edit);
        const std::string after = Saved();
        // Without this check an edit that changed nothing would pass the comparisons below without
        // testing anything.
        ASSERT_NE(after, before);
        Undo(*model_);
        EXPECT_EQ(SavedDifference(Saved(), before), "");
        Redo(*model_);
        EXPECT_EQ(SavedDifference(Saved(), after), "");
        Undo(*model_);
        EXPECT_EQ(SavedDifference(Saved(), before), "");
    }
}

TEST_F(SculptUndoTest, HookingIsTakenBackToThePlainPoint) {
    // Point 12 is a hook in the rig, so it is first made a plain point by hand, with no record.
    // That gives the starting text that undoing the hooking must reach.
    RigPoint(*model_, 12)->flags &= ~CP_HOOK;
    UpdateSplineStartLinks(RigPoint(*model_, 12));
    const std::string unhooked = Saved();
    Step([](FigureCache& m) {
        HookControlPoint* hook = ConvertToHook(RigPoint(m, 12), 0.25f);
        ASSERT_TRUE(hook);
        AddUndoElement(m, UndoType::Hook, hook);
    });
    const std::string hooked = Saved();
    ASSERT_NE(hooked, unhooked);
    Undo(*model_);
    EXPECT_EQ(SavedDifference(Saved(), unhooked), "");
    EXPECT_FALSE(RigPoint(*model_, 12)->IsHook());
    Redo(*model_);
    EXPECT_EQ(SavedDifference(Saved(), hooked), "");
    EXPECT_FLOAT_EQ(AsHook(RigPoint(*model_, 12))->hookParameter, 0.25f);
}

TEST_F(SculptUndoTest, TenMarkersFreeTheOldestStepAndNineUndosReachTheHead) {
    const std::string start = Saved();
    for (int step = 0; step < 10; ++step)
        Step([](FigureCache& m) {
            ListNode* list = RigList(m, {3});
            AddUndoElement(m, UndoType::Move, list);
            RigPoint(m, 3)->position = RigPoint(m, 3)->position + Vec3(1, 0, 0);
            FreeCPList(list);
        });
    // The tenth marker pushes out the first step, which leaves nine. Point 3 has moved ten units
    // by then; nine undos take back nine of them, so it stays one unit from its start and the
    // cursor rests on the head. Another Undo must change nothing.
    SculptUndoList* list = GetSculptUndoList(*model_);
    int markers = 0;
    for (UndoElement* record = list->head; record; record = record->newer)
        markers += record->type == UndoType::Marker;
    EXPECT_EQ(markers, 9);
    for (int undo = 0; undo < 9; ++undo)
        Undo(*model_);
    EXPECT_EQ(list->cursor, list->head);
    EXPECT_FALSE(CanUndo(*model_));
    // The first step was freed: the point stays one step away from where it began.
    const float x = RigPoint(*model_, 3)->position.x;
    Undo(*model_);
    EXPECT_EQ(RigPoint(*model_, 3)->position.x, x);
    EXPECT_NE(Saved(), start);
}

TEST_F(SculptUndoTest, RecordingAfterAnUndoKeepsTheUndoneStepsMarkerAsAnEmptyStep) {
    auto moveBy = [](float dx) {
        // The returned edit captures dx by value because it runs after moveBy has returned.
        return [dx](FigureCache& m) {
            ListNode* list = RigList(m, {3});
            AddUndoElement(m, UndoType::Move, list);
            RigPoint(m, 3)->position = RigPoint(m, 3)->position + Vec3(dx, 0, 0);
            FreeCPList(list);
        };
    };
    const float x = RigPoint(*model_, 3)->position.x;
    Step(moveBy(1));
    Step(moveBy(10));
    Undo(*model_);
    EXPECT_TRUE(CanRedo(*model_));
    Step(moveBy(100));
    EXPECT_FALSE(CanRedo(*model_));
    EXPECT_FLOAT_EQ(RigPoint(*model_, 3)->position.x, x + 101);
    // The point has gone from x to x+1, x+11, back to x+1, then x+101. The first undo gives x+1,
    // the second meets the marker left from the undone step and moves nothing, and the third gives
    // x. Three undos are needed for two surviving moves.
    Undo(*model_);
    EXPECT_FLOAT_EQ(RigPoint(*model_, 3)->position.x, x + 1);
    Undo(*model_); // the empty step
    EXPECT_FLOAT_EQ(RigPoint(*model_, 3)->position.x, x + 1);
    Undo(*model_);
    EXPECT_FLOAT_EQ(RigPoint(*model_, 3)->position.x, x);
    EXPECT_FALSE(CanUndo(*model_));
}

TEST_F(SculptUndoTest, ADeletedPointComesBackWholeAndTheCounterFollowsTheGreatestIdentifier) {
    ControlPoint* point = RigPoint(*model_, 7);
    point->bias1 = Vec3(3, 4, 2);
    const std::uint32_t flags = point->flags;
    Step([](FigureCache& m) {
        AddUndoElement(m, UndoType::DeletePoint, RigPoint(m, 7));
        UnlinkCPFromSpline(RigSpline(m, 3), RigPoint(m, 7));
    });
    ASSERT_EQ(RigPoint(*model_, 7), nullptr);
    // The counter is set to 50, a number that fits no point, so that 14 afterwards shows it was
    // worked out from the points present and not simply left alone.
    model_->greatestCPID = 50;
    Undo(*model_);
    ControlPoint* back = RigPoint(*model_, 7);
    ASSERT_TRUE(back);
    EXPECT_EQ(RigSpline(*model_, 3)->item, back);
    EXPECT_EQ(back->next, RigPoint(*model_, 8));
    EXPECT_EQ(RigPoint(*model_, 8)->prev, back);
    EXPECT_EQ(back->stackPrev, RigPoint(*model_, 2));
    EXPECT_EQ(back->stackNext, RigPoint(*model_, 9));
    EXPECT_EQ(RigPoint(*model_, 9)->stackPrev, back);
    EXPECT_EQ(back->positionOwner, RigPoint(*model_, 2));
    // The selection mark is masked out on both sides, so the comparison covers the remaining flag
    // bits alone.
    EXPECT_EQ(back->flags & ~CP_IN_LIST, flags & ~CP_IN_LIST);
    ExpectNear(back->bias1, {3, 4, 2});
    EXPECT_TRUE(back->segment->GetName().Equals(String("Body")));
    EXPECT_EQ(model_->greatestCPID, 14u);
}

TEST_F(SculptUndoTest, UndoingTheAddThatClosedALoopLeavesItsPreviousPointTheCloser) {
    // Adding the point moves the closing flag from 6 to the new point. Undo must hand it back to 6
    // and link 6 and 4 to each other again, or the ring would be left without a closer.
    Step(RecordCases()[3].edit);
    ControlPoint* closer = RigPoint(*model_, 6);
    EXPECT_FALSE(closer->flags & CP_LOOP_END);
    Undo(*model_);
    EXPECT_TRUE(closer->flags & CP_LOOP_END);
    EXPECT_EQ(closer->next, RigPoint(*model_, 4));
    EXPECT_EQ(RigPoint(*model_, 4)->prev, closer);
    EXPECT_EQ(model_->greatestCPID, 14u);
}

TEST_F(SculptUndoTest, TheMiddleOfAMovedStackTakesItsBasesPosition) {
    // Only the middle member is listed; the whole stack moved with it.
    Step([](FigureCache& m) {
        ListNode* list = RigList(m, {7});
        AddUndoElement(m, UndoType::Move, list);
        MoveStackOf(RigPoint(m, 7), Vec3(0, 0, 5));
        FreeCPList(list);
    });
    Undo(*model_);
    // The base is read after the undo, so this checks that the three members agree with one
    // another; it does not say where the stack as a whole has ended up.
    const Vec3 base = RigPoint(*model_, 2)->position;
    ExpectNear(RigPoint(*model_, 7)->position, base);
    ExpectNear(RigPoint(*model_, 9)->position, base);
}

TEST_F(SculptUndoTest, AFlagsRecordLeavesTheSelectionAndHidingAsTheyAreNow) {
    ControlPoint* point = RigPoint(*model_, 5);
    point->flags |= CP_IN_LIST;
    Step([](FigureCache& m) {
        ListNode* list = RigList(m, {5});
        AddUndoElement(m, UndoType::Flags, list);
        PeakCPList(list);
        FreeCPList(list);
    });
    // After the record was made the point is unselected and hidden. Undo must bring back the
    // recorded smoothness, yet keep these two newer settings, so it cannot simply write the whole
    // old flag word back.
    point->flags = (point->flags & ~CP_IN_LIST) | CP_HIDDEN;
    Undo(*model_);
    EXPECT_TRUE(point->flags & CP_SMOOTH);
    EXPECT_FALSE(point->flags & CP_IN_LIST);
    EXPECT_TRUE(point->flags & CP_HIDDEN);
}

TEST_F(SculptUndoTest, AnAllocationFailureEmptiesTheListAtTheNextRecording) {
    Step(RecordCases()[0].edit);
    ASSERT_TRUE(CanUndo(*model_));
    // The marker's own allocation is made to fail, which AddUndo reports with 0. Setting the count
    // back to 0 lets later allocations succeed, and the next marker must then be the one record in
    // the list, both head and cursor.
    FailNextGeneralAllocs(1);
    EXPECT_EQ(AddUndo(*model_, UndoType::Marker), 0);
    FailNextGeneralAllocs(0);
    EXPECT_EQ(UndoCursor(*model_), nullptr);
    EXPECT_FALSE(CanUndo(*model_));
    Undo(*model_);
    EXPECT_EQ(AddUndo(*model_, UndoType::Marker), 1);
    SculptUndoList* list = GetSculptUndoList(*model_);
    EXPECT_EQ(list->head, list->cursor);
    EXPECT_EQ(list->head->newer, nullptr);
    // A type that names no record frees the whole list.
    EXPECT_EQ(AddUndoElement(*model_, static_cast<UndoType>(2), RigPoint(*model_, 3)), 1);
    EXPECT_EQ(GetSculptUndoList(*model_), nullptr);
}

// Deleting or moving a segment frees the list: delete records name their point's segment.
TEST_F(SculptUndoTest, DeletingOrMovingASegmentToAnotherModelFreesTheList) {
    auto segmentNamed = [](FigureCache& model, const char* name) {
        return dynamic_cast<SegmentCache*>(model.FindInTreeByTitle(String(name), 0));
    };
    // A step is recorded before each half of the test, because the list must exist for its
    // disappearance to mean anything. The first half deletes one segment; the second moves another
    // under a segment of a different model.
    Step(RecordCases()[0].edit);
    ASSERT_TRUE(GetSculptUndoList(*model_));
    delete segmentNamed(*model_, "Tail");
    EXPECT_EQ(GetSculptUndoList(*model_), nullptr);

    Step(RecordCases()[0].edit);
    FigureCache* other = Load(CopyFixture("Forty.mdl"));
    ASSERT_TRUE(other);
    SegmentCache* arm = segmentNamed(*model_, "Arm");
    ASSERT_TRUE(arm);
    BoneCache::MoveUnder(arm, other->FindFirstSegmentCache(nullptr), nullptr);
    EXPECT_EQ(GetSculptUndoList(*model_), nullptr);
}

// Hooks repaired when a window opens on the model mend the file: nothing is recorded.
TEST_F(SculptUndoTest, AHookWithoutItsSegmentIsUnhookedUndoablyButNotWhenAWindowOpens) {
    ControlPoint* host = RigPoint(*model_, 13);
    // The host's segment goes: its end point heads a spline of its own.
    ControlPoint* end = host->next;
    host->next = nullptr;
    end->prev = nullptr;
    // Point 14 gets a node of its own so that it can still be reached from the spline list once
    // its link to 13 is cut. These changes come before the marker and are not recorded, so the
    // undo below takes back the unhooking alone.
    AppendListNode(model_->splines)->item = end;
    AddUndo(*model_, UndoType::Marker);
    ValidateHooks(*model_, true);
    EXPECT_FALSE(RigPoint(*model_, 12)->IsHook());
    EXPECT_EQ(RigPoint(*model_, 12)->stackPrev, nullptr);
    EXPECT_EQ(host->stackNext, nullptr);
    Undo(*model_);
    ControlPoint* hook = RigPoint(*model_, 12);
    EXPECT_TRUE(hook->IsHook());
    EXPECT_EQ(hook->stackPrev, host);
    EXPECT_EQ(host->stackNext, hook);
    EXPECT_FLOAT_EQ(AsHook(hook)->hookParameter, 0.25f);

    // The undo has made 12 a hook again while its segment is still broken, so opening the scene
    // has something to mend. The list is freed first; if it is still null afterwards, that repair
    // recorded nothing.
    model_->FreeUndoList();
    CFigureDoc document;
    ASSERT_TRUE(document.BuildModelScene(model_, false));
    EXPECT_FALSE(RigPoint(*model_, 12)->IsHook());
    EXPECT_EQ(GetSculptUndoList(*model_), nullptr);
}

// Edits made with the model's own operations and recorded as the commands record them.
void RandomSculptEdit(FigureCache& model, std::mt19937& random) {
    std::vector<ControlPoint*> points;
    ForEachModelPoint(model.splines, [&](ControlPoint* point) {
        if (!point->IsHook())
            points.push_back(point);
    });
    // Each edit draws its point first, then its kind, then any amounts. An added or reordered draw
    // changes what a seed produces from there on. The list must hold at least one point that is
    // not a hook, since its size is the divisor.
    auto pick = [&]() { return points[random() % points.size()]; };
    // Undo does not keep a group's membership, so a grouped point that was deleted and restored
    // would not match the starting text. This test keeps such points out of the random deletions.
    auto inGroup = [&](ControlPoint* point) {
        for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling())
            if (auto* group = dynamic_cast<GroupObject*>(child);
                group && point->IsInList(group->controlPoints))
                return true;
        return false;
    };
    ControlPoint* point = pick();
    ListNode* list = nullptr;
    AddCPToList(list, point, false);
    switch (random() % 8) {
    case 0:
        // A drag records the stacks it moves by their bases.
        list->item = point->StackHead();
        AddUndoElement(model, UndoType::Move, list);
        MoveStackOf(point, Vec3(float(random() % 7), 1, -2));
        break;
    case 1:
        AddUndoElement(model, UndoType::Bias, list);
        point->bias1 = Vec3(float(random() % 90), 5, 1.5f);
        break;
    case 2:
        AddUndoElement(model, UndoType::Flags, list);
        PeakCPList(list);
        break;
    case 3:
        // Smoothing is covered by two records, one for the flags and one for the biases, both made
        // while the old values are still in place.
        AddUndoElement(model, UndoType::Flags, list);
        AddUndoElement(model, UndoType::Bias, list);
        SmoothCPList(list);
        break;
    case 4:
        if (ControlPoint* added = model.InsertCPAfter(point, Vec3(2, 3, 4), false)) {
            if (point->segment)
                point->segment->AssignCP(added);
            AddUndoElement(model, UndoType::AddPoint, added);
        }
        break;
    case 5:
        // A deletion is skipped for a point in a group, for the end of an open spline, and for
        // either end of a segment that carries hooks. In the rig 13 hosts the hook 12, so neither
        // 13 nor 14 is deleted. A skipped edit leaves an empty step, which undo and redo must also
        // pass over.
        if (!inGroup(point) && !(point->flags & CP_HOSTS_HOOKS) &&
            !(point->prev && (point->prev->flags & CP_HOSTS_HOOKS)) && point->next) {
            ListNode* node = FindSplineOfControlPoint(model.splines, point);
            AddUndoElement(model, UndoType::DeletePoint, point);
            UnlinkCPFromSpline(node, point);
        }
        break;
    case 6:
        if (ListNode* node = FindSplineOfControlPoint(model.splines, point)) {
            ReverseSpline(node);
            AddUndoElement(model, UndoType::Reverse, node);
        }
        break;
    default:
        // DetachPoint adds its own record, so none is added here. A point that stands in no stack
        // leaves the step empty.
        if (point->stackPrev || point->stackNext)
            DetachPoint(model, point, true);
        break;
    }
    FreeCPList(list);
}

TEST_F(SculptUndoTest, SeededRandomEditsUndoToTheStartAndRedoToTheEnd) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        delete model_;
        model_ = Load(CopyFixture("Rig.mdl"));
        ASSERT_TRUE(model_);
        // The standard fixes the sequence of mt19937, and the edits reduce it with a plain
        // modulus, so the seed printed on a failure replays the same edits.
        std::mt19937 random(seed);
        const std::string start = Saved();
        // Fewer steps than the list keeps, so the first is never freed.
        for (int step = 0; step < 8; ++step)
            Step([&](FigureCache& m) { RandomSculptEdit(m, random); });
        const std::string end = Saved();
        while (CanUndo(*model_))
            Undo(*model_);
        EXPECT_EQ(SavedDifference(Saved(), start), "") << "seed " << seed;
        while (CanRedo(*model_))
            Redo(*model_);
        EXPECT_EQ(SavedDifference(Saved(), end), "") << "seed " << seed;
    }
}

} // namespace
