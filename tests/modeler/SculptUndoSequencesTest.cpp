// Sequences of spline edits on the rig fixture (an open spline 1-2-3, a closed spline 4-5-6 whose
// points the group "Ring" holds, the stacks 2-7-9 and 1-13-12 with 12 a hook on the segment
// 13-14), each edit one step: undoing
// every step gives the model back as it was, redoing every step gives it as the edits left it,
// in the saved file and in a dump of every point's links, hook and flags. Every edit that
// changed the model is one step of its own.
#include "SculptSequence.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using E = SculptEdit;

// Runs lists of spline edits on a fresh copy of the rig and checks that undo and redo retrace them
// exactly. For each case the state is taken at the start and the end, and the edits that changed
// anything are counted. Undoing that many steps must give the start, and redoing them must give
// the end. A separate test deletes a group between an edit and its undo, to check that the undo
// records no longer hold it. To add a case, add a row to SequenceCases; its text becomes the
// test's name.
struct SequenceCase {
    const char* name;
    std::vector<SculptStep> steps;
};

// gtest names a failing case by its sequence.
void PrintTo(const SequenceCase& sequence, std::ostream* out) {
    *out << sequence.name;
}

// The list is built on the first call, so it is ready whenever the suite below is instantiated,
// whatever the order of static initialisation. In a row the steps run one after another on the
// same model, so taking one out changes what the later ones meet. Values left out of a step take
// their defaults.
const std::vector<SequenceCase>& SequenceCases() {
    static const std::vector<SequenceCase> cases = {
        {"a hook attach, delete, close, insert and join",
         {{E::Attach, 8, 5, 0.3f},
          {E::Delete, 3, 9},
          {E::Close, 4},
          {E::Insert, 1, 0, 0, true},
          {E::Join, 14, 8}}},
        {"insert, close, move, delete, attach",
         {{E::Insert, 1}, {E::Close, 1}, {E::Move, 13}, {E::Delete, 6, 6}, {E::Attach, 8, 14, 1}}},
        {"an attach that joins two splines, first of all", {{E::Attach, 8, 14, 1.0f}}},
        {"an attach that joins after a move", {{E::Move, 3}, {E::Attach, 8, 14, 0.95f}}},
        {"a closed spline broken after a point other than its first", {{E::Break, 5, 0, 0, true}}},
        {"a closed spline broken before its last point", {{E::Break, 6, 0, 0, false}}},
        {"the host of a hook deleted and its hook attached again",
         {{E::Delete, 14, 14}, {E::Attach, 10, 3, 0.6f}, {E::Detach, 13}}},
        {"a join whose reversed spline hands the removed end a hook, then the hook attached",
         {{E::Join, 14, 3}, {E::Attach, 12, 2, 0.6f}}},
        {"a join of ends in stacks, the removed end hosting a hook",
         {{E::Join, 13, 7}, {E::Insert, 12, 0, 0, true}, {E::Move, 8}}},
        {"the end of a hooked segment attached as a hook, then its spline reversed in a join",
         {{E::Attach, 14, 4, 0.5f}, {E::Join, 14, 10}}},
        {"a hook on the closed spline, then the spline broken",
         {{E::Attach, 10, 5, 0.6f}, {E::Break, 4, 0, 0, true}, {E::Peak, 6}}},
        {"delete points of a group, undo, redo",
         {{E::Delete, 5, 5}, {E::Move, 4}, {E::Delete, 6, 4}}},
        {"a point of a group attached as a hook",
         {{E::Break, 4, 0, 0, true}, {E::Attach, 4, 2, 0.3f}, {E::Attach, 5, 8, 0.6f}}},
        {"a stack attached under a point, then that point deleted: the new head stays in place",
         {{E::Peak, 8},
          {E::Attach, 12, 8, 0.95f},
          {E::Detach, 13},
          {E::Add, 6},
          {E::Peak, 7},
          {E::Delete, 13, 9},
          {E::Delete, 12, 7},
          {E::Attach, 5, 5, 0.5f},
          {E::Attach, 5, 5, 0.5f}}},
        {"a stack attached under a point, then that point deleted at once",
         {{E::Attach, 12, 8, 0.95f}, {E::Delete, 8, 8}}},
        {"an end attached beside a hook of its own stack, that hook's host deleted, a join "
         "reversing",
         {{E::Insert, 8},
          {E::Peak, 12},
          {E::Attach, 1, 11, 0.05f},
          {E::Move, 12},
          {E::Insert, 15, 0, 0, true},
          {E::Close, 13},
          {E::Add, 9, 0, 0, true},
          {E::Delete, 5, 14},
          {E::Attach, 8, 3, 0.05f}}},
        {"the head of a stack deleted with the hook below it: the host below takes the head's "
         "place",
         {{E::Break, 14, 0, 0, true},
          {E::Add, 13},
          {E::Add, 15, 0, 0, true},
          {E::Attach, 15, 1, 0.3f},
          {E::Insert, 15},
          {E::Peak, 5},
          {E::Peak, 2},
          {E::Delete, 17, 17},
          {E::Delete, 1, 15}}},
        {"the heads of stacks detached, one over a point attached from elsewhere",
         {{E::Attach, 5, 8, 0.0f}, {E::Detach, 8}, {E::Move, 13}, {E::Detach, 1}}},
        {"the head of a stack detached where the next member hosts a hook",
         {{E::Move, 8},
          {E::Attach, 12, 4, 0.05f},
          {E::Attach, 9, 10, 0.95f},
          {E::Detach, 9},
          {E::Delete, 13, 9},
          {E::Detach, 4},
          {E::Delete, 8, 4},
          {E::Attach, 2, 1, 0.05f},
          {E::Attach, 1, 1, 0.5f}}},
        {"the head of a stack deleted, the hook below it unhooked for want of its host",
         {{E::Break, 13, 0, 0, true},
          {E::Add, 1},
          {E::Add, 13},
          {E::Attach, 16, 1, 0.3f},
          {E::Delete, 3, 7},
          {E::Delete, 5, 5},
          {E::Delete, 4, 1},
          {E::Attach, 9, 16, 0.5f},
          {E::Add, 16}}},
        {"a hook dropped on a segment that ends at a hook, then that spline reversed in a join",
         {{E::Attach, 8, 12, 0.5f},
          {E::Break, 12, 0, 0, false},
          {E::Join, 14, 9},
          {E::Break, 5, 0, 0, false},
          {E::Detach, 13},
          {E::Join, 11, 5},
          {E::Attach, 8, 1, 0.5f},
          {E::Close, 11},
          {E::Move, 9}}},
        {"a hook on the segment before its own, the point between them deleted",
         {{E::Insert, 14},
          {E::Add, 13},
          {E::Add, 16, 0, 0, true},
          {E::Add, 2, 0, 0, true},
          {E::Detach, 2},
          {E::Attach, 14, 15, 0.5f},
          {E::Delete, 15, 15},
          {E::Delete, 16, 18},
          {E::Attach, 11, 17, 0.95f}}},
    };
    return cases;
}

// Needs no members of its own: the base loads a new copy of Rig.mdl for each case, so no sequence
// sees the edits of another.
class SculptUndoSequencesTest : public SculptSequenceTest,
                                public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SculptUndoSequencesTest, UndoAllGivesTheStartAndRedoAllTheEnd) {
    const SequenceCase& sequence = GetParam();
    const ModelState start = State();
    int steps = 0;
    for (const SculptStep& step : sequence.steps) {
        const ModelState before = State();
        RunStep(step);
        // An edit may be refused and leave the model as it was; it must then record no step. Of
        // nine edits with one refused, eight are counted, and exactly eight undos are expected
        // below.
        if (State() != before)
            ++steps;
        // Checked after each edit and not only at the end, because a later edit could remove a
        // hook that had lost its host and so hide the error.
        EXPECT_EQ(HooksWithoutHost(), "") << "after step " << steps;
    }
    const ModelState end = State();
    // A sequence whose edits cancel out or are all refused would make the comparisons below pass
    // without testing anything.
    ASSERT_NE(end, start) << "the sequence changed nothing";

    int undone = 0;
    // The bound lets one undo more than expected through. With three steps the loop stops at four
    // at the latest, so a surplus record shows as a wrong count and an undo that never runs out
    // cannot hang the test.
    while (CanUndo(*model_) && undone <= steps) {
        Undo(*model_);
        ++undone;
    }
    EXPECT_EQ(undone, steps) << "undo steps";
    // The state includes the greatest point identifier, so undo must give that back as well as the
    // points.
    ExpectState(start, "after undoing every step");

    int redone = 0;
    while (CanRedo(*model_) && redone <= steps) {
        Redo(*model_);
        ++redone;
    }
    EXPECT_EQ(redone, steps) << "redo steps";
    // Redo must arrive at the same identifiers, links and flags as the edits did, since the dump
    // names each point by its identifier.
    ExpectState(end, "after redoing every step");
}

// A group deleted after one of its points: the records forget it, so undo makes the point again
// outside it rather than in the freed group, and redo deletes it again.
TEST_F(SculptSequenceTest, AGroupDeletedAfterItsPointIsLeftOutOfTheUndo) {
    RunStep({E::Delete, 5, 5});
    // The group is deleted directly and not through a sculpt edit, so the record of point 5 has to
    // let go of it as it is destroyed.
    delete model_->FindInTreeByTitle(String("Ring"), 0);
    // Taken after the group is gone, so the comparison after redo expects a model without it.
    const ModelState end = State();

    std::string named;
    for (UndoElement* record = GetSculptUndoList(*model_)->head; record; record = record->newer) {
        // The type is checked before the cast, because only the add and delete records have a list
        // of groups. The counts are strung together: "0" means exactly one delete record that
        // names no group, while two such records would give "00".
        if (record->type == UndoType::DeletePoint)
            named += std::to_string(static_cast<UndoSculptAddDelete*>(record)->groups.count);
    }
    EXPECT_EQ(named, "0") << "groups named by the delete records";

    Undo(*model_);
    // Undo must bring the point back under its old identifier although the group it was in no
    // longer exists.
    EXPECT_TRUE(FindCPByID(model_->splines, 5));
    Redo(*model_);
    ExpectState(end, "after redoing the delete");
}

// The third argument makes the test names from the case texts, so two texts must still differ once
// their spaces and punctuation are gone.
INSTANTIATE_TEST_SUITE_P(Sequences, SculptUndoSequencesTest, ::testing::ValuesIn(SequenceCases()),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) {
                             std::string name;
                             // gtest does not accept spaces or punctuation in a test name, so only
                             // letters and digits are kept: "insert, close, move, delete, attach"
                             // becomes insertclosemovedeleteattach. The cast is needed because
                             // isalnum is undefined for negative values.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
