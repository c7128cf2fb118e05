// Control-point modifiers: the table of a placed model, making entries and modifiers, and what
// a point's position, bias triples and base tangents do under them.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "animation/Action.h"
#include "animation/MuscleModifier.h"
#include "model/SplineEditing.h"

namespace {

// A modifier that adds fixed offsets and remembers the frame it was asked for.
class FixedModifier : public CPModifier {
public:
    // The return value says whether the modifier contributes, apart from how large the offset is.
    // The frame is noted before that test, so a call that contributes nothing still records it.
    int OffsetPosition(std::int32_t frame, ControlPoint&, Vec3& offset) override {
        lastFrame = frame;
        if (!movesPosition)
            return 0;
        offset += position;
        return 1;
    }
    // Here a zero triple counts as no contribution, unlike a zero position offset, which still
    // answers 1 while movesPosition is set.
    int OffsetBias1(std::int32_t, ControlPoint&, Vec3& offset) override {
        offset += bias1;
        return !bias1.Equals({0, 0, 0});
    }
    int OffsetBias2(std::int32_t, ControlPoint&, Vec3&) override { return 0; }

    bool movesPosition = true;
    Vec3 position{0, 0, 0};
    Vec3 bias1{0, 0, 0};
    // Starts at a value that no test expects as a frame, so a modifier that was never asked cannot
    // pass for one asked at frame 0.
    std::int32_t lastFrame = -99;
};

// Three points on the x axis, in a model placed once in a choreography. The modifier table belongs
// to the placed figure, while the points and the segment belong to the model.
class Modifiers : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        scene.reset(new Chor);
        figure = fixture.Place(*scene);
        // Without this option the points ignore their modifiers and answer their own values.
        fixture.segment->options |= kSegmentEvaluatesModifiers;
    }

    // The point's entry in the figure, with a FixedModifier as its only modifier.
    FixedModifier* Attach(ControlPoint* point) {
        // Called for its side effect: kind 7 yields no modifier, but the point's entry is made in
        // the figure's table. Kind 0 or 1 would put a muscle modifier in the entry as well.
        EXPECT_EQ(point->GetModifier(7, figure), nullptr);
        CPModifierEntry* entry = figure->modifierTable.EntryAt(point->serial);
        auto* modifier = new FixedModifier;
        entry->modifiers = modifier;
        return modifier;
    }

    // Declared before the scene, so it is destroyed after it: the placed figure goes before the
    // model it shows.
    TestModel fixture;
    std::vector<ControlPoint*> points;
    Owned<Chor> scene;
    Figure* figure = nullptr;
};

TEST_F(Modifiers, AModifierMovesAPoint) {
    FixedModifier* modifier = Attach(points[1]);
    modifier->position = Vec3(0, 5, 0);
    ExpectNear(*points[1]->GetWorldPosition(), {1, 5, 0});
    EXPECT_TRUE(points[1]->flags & CP_MODIFIED);

    // Without evaluation the point drops its modifier state and answers its own position.
    fixture.segment->options &= ~kSegmentEvaluatesModifiers;
    // The position was already worked out with the offset; invalidating makes the point work it
    // out again under the changed option.
    points[1]->Invalidate(0);
    ExpectNear(*points[1]->GetWorldPosition(), {1, 0, 0});
    EXPECT_FALSE(points[1]->flags & CP_MODIFIED);
}

TEST_F(Modifiers, NoContributionMeansTheOwnPosition) {
    FixedModifier* modifier = Attach(points[1]);
    modifier->movesPosition = false;
    ExpectNear(*points[1]->GetWorldPosition(), {1, 0, 0});
    EXPECT_FALSE(points[1]->flags & CP_MODIFIED);
}

TEST_F(Modifiers, AZeroOffsetStillMarksThePointAndDropsTheBaseTangents) {
    // The modifier keeps its defaults, so it answers 1 with an offset of zero. That answer, not
    // the distance moved, sets the mark, and the neighbours lose their base tangents too.
    Attach(points[1]);
    for (ControlPoint* point : points)
        point->flags |= CP_BASE_TANGENTS_VALID;
    ExpectNear(*points[1]->ApplyModifiers(), {1, 0, 0});
    EXPECT_TRUE(points[1]->flags & CP_MODIFIED);
    for (ControlPoint* point : points)
        EXPECT_FALSE(point->flags & CP_BASE_TANGENTS_VALID);

    // The same result again changes nothing more.
    for (ControlPoint* point : points)
        point->flags |= CP_BASE_TANGENTS_VALID;
    // The flags were set again by hand just before. That the neighbour keeps its flag shows that
    // tangents are dropped on a change of result, not on each call.
    points[1]->ApplyModifiers();
    EXPECT_TRUE(points[0]->flags & CP_BASE_TANGENTS_VALID);
}

TEST_F(Modifiers, BiasTriplesAndFrames) {
    FixedModifier* modifier = Attach(points[1]);
    points[1]->bias1 = Vec3(10, 0, 1);
    modifier->bias1 = Vec3(5, 0, 0);
    Action action;
    // The time is cut toward zero to get the frame: 2.9 gives 2, and -1.5 further down gives -1,
    // where rounding down would give -2.
    action.time = 2.9f;
    modifier->action = &action;
    points[1]->flags |= CP_BASE_TANGENTS_VALID;
    points[1]->ApplyModifiers();
    EXPECT_EQ(modifier->lastFrame, 2);
    EXPECT_FALSE(points[1]->flags & CP_BASE_TANGENTS_VALID);
    // The own triple (10, 0, 1) plus the offset (5, 0, 0). The second triple stays as it was
    // because OffsetBias2 answers 0.
    ExpectNear(*points[1]->GetBias1(), {15, 0, 1});
    ExpectNear(*points[1]->GetBias2(), points[1]->bias2);
    action.time = -1.5f;
    points[1]->ApplyModifiers();
    EXPECT_EQ(modifier->lastFrame, -1);

    fixture.segment->options &= ~kSegmentEvaluatesModifiers;
    ExpectNear(*points[1]->GetBias1(), {10, 0, 1});
}

TEST_F(Modifiers, MakingEntriesAndMuscleModifiers) {
    // No figure is named here, so the placed one is used: asking again with the figure itself
    // gives the same modifier.
    CPModifier* muscle = points[0]->GetModifier(0, nullptr);
    ASSERT_TRUE(muscle);
    EXPECT_TRUE(dynamic_cast<MuscleModifier*>(muscle));
    CPModifierEntry* entry = figure->modifierTable.EntryAt(points[0]->serial);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->controlPoint, points[0]);
    EXPECT_EQ(points[0]->GetModifier(0, figure), muscle);
    // A point carries one modifier of each kind: asking for the other kind appends one.
    CPModifier* frames = points[0]->GetModifier(1, figure);
    ASSERT_TRUE(dynamic_cast<MuscleFrameModifier*>(frames));
    // The first modifier stays at the head of the entry's chain and the second hangs behind it,
    // and asking for a kind again finds it instead of adding another.
    EXPECT_EQ(entry->modifiers, muscle);
    EXPECT_EQ(muscle->next, frames);
    EXPECT_EQ(points[0]->GetModifier(1, figure), frames);
    EXPECT_TRUE(dynamic_cast<MuscleFrameModifier*>(points[1]->GetModifier(1, figure)));
    // A muscle modifier without a channel moves nothing.
    ExpectNear(*points[0]->GetWorldPosition(), {0, 0, 0});

    // A model that no placed model binds has no table to make entries in.
    TestModel unplaced;
    auto loose = unplaced.AddSpline({{0, 0, 0}});
    EXPECT_EQ(loose[0]->GetModifier(0, nullptr), nullptr);
}

TEST_F(Modifiers, TheTableGrowsAndKeepsItsEntries) {
    CPModifier* first = points[0]->GetModifier(0, figure);
    const std::uint32_t oldCount = figure->modifierTable.count;
    EXPECT_EQ(oldCount, fixture.Model().controlPointCounter);
    const std::uint32_t world = fixture.segment->worldGeneration;

    auto more = fixture.AddSpline({{5, 0, 0}});
    // The table is indexed by serial, so with oldCount slots the highest usable serial is oldCount
    // - 1. The new point lies just past the end, and asking for its modifier forces the table to
    // grow by one.
    EXPECT_EQ(more[0]->serial, oldCount);
    CPModifier* added = more[0]->GetModifier(0, figure);
    ASSERT_TRUE(added);
    EXPECT_EQ(figure->modifierTable.count, oldCount + 1);
    EXPECT_EQ(figure->modifierTable.EntryAt(points[0]->serial)->modifiers, first);
    // Growing binds the model again, so the segments see the new table.
    EXPECT_EQ(fixture.segment->worldGeneration, world + 1);
    EXPECT_EQ(fixture.segment->modifierTable, &figure->modifierTable);
}

TEST_F(Modifiers, TablesReachPastSixteenBitCounts) {
    // Past 65535 on purpose: cut to sixteen bits, serial 70000 would become 4464. Indexing starts
    // at 0, so the table needs 70001 slots.
    fixture.Model().controlPointCounter = 70000;
    auto far = fixture.AddSpline({{9, 9, 9}});
    ASSERT_EQ(far[0]->serial, 70000u);
    ASSERT_TRUE(far[0]->GetModifier(0, figure));
    EXPECT_EQ(figure->modifierTable.count, 70001u);
    EXPECT_TRUE(figure->modifierTable.EntryAt(70000));
}

TEST_F(Modifiers, EntriesGoWithTheirPointInEveryFigure) {
    Figure* other = fixture.Place(*scene);
    // Binds the first figure again, so the second one is not the bound figure when the point is
    // removed; its entry must go all the same.
    fixture.Model().BindFigure(figure);
    ASSERT_TRUE(points[2]->GetModifier(0, figure));
    ASSERT_TRUE(points[2]->GetModifier(0, other));
    // Kept beforehand, since the point must not be read once it has been unlinked.
    const std::uint32_t serial = points[2]->serial;
    UnlinkCPFromSpline(fixture.NodeOf(points[0]), points[2]);
    EXPECT_EQ(figure->modifierTable.EntryAt(serial), nullptr);
    EXPECT_EQ(other->modifierTable.EntryAt(serial), nullptr);
}

TEST_F(Modifiers, ReleasingTheTable) {
    Attach(points[1])->position = Vec3(1, 1, 1);
    // Asking for the position applies the modifier and sets the mark; without this there would be
    // no mark for the release to clear.
    points[1]->GetWorldPosition();
    ASSERT_TRUE(points[1]->flags & CP_MODIFIED);
    figure->ReleaseModifierTable();
    EXPECT_FALSE(points[1]->flags & CP_MODIFIED);
    EXPECT_EQ(figure->modifierTable.count, 0u);
    EXPECT_EQ(fixture.segment->modifierTable, nullptr);
    points[1]->Invalidate(0);
    ExpectNear(*points[1]->GetWorldPosition(), {1, 0, 0});
}

} // namespace
