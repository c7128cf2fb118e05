// Muscle keys and dope sheets on a placed model: keying points, binding an action's muscle
// channels and a dope sheet's poses, the summed modifiers and the dope-sheet evaluation.
#include "RigFixture.h"

#include "animation/DopeSheet.h"
#include "animation/GroupMuscleKeys.h"
#include "animation/MuscleChannel.h"
#include "animation/MuscleModifier.h"
#include "animation/Pose.h"
#include "foundation/Angles.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/GroupObject.h"
#include "model/PointFrames.h"

#include <vector>

namespace {

class Muscles : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        ListNode* node = AppendListNode(model->splines);
        ControlPoint* last = nullptr;
        for (float x : {0.f, 1.f, 2.f}) {
            last = model->InsertCPAfter(last, Vec3(x, 0, 0), false);
            if (!node->item)
                node->item = last;
            hip->AssignCP(last);
            points.push_back(last);
        }
        hip->options |= kSegmentEvaluatesModifiers;
    }
    void TearDown() override {
        DeleteList(selection);
        Rig::TearDown();
    }

    // The action placed on the figure, bound and at `frame`.
    Action* PlaceAt(ActionCache* target, float frame) {
        Action* action = Place(target);
        action->SetActionTime(frame);
        return action;
    }
    CPModifierEntry* EntryOf(ControlPoint* point) {
        return figure->modifierTable.EntryAt(point->serial);
    }
    template <class Kind> Kind* ModifierOf(ControlPoint* point) {
        CPModifierEntry* entry = EntryOf(point);
        for (CPModifier* m = entry ? entry->modifiers : nullptr; m; m = m->next)
            if (auto* found = dynamic_cast<Kind*>(m))
                return found;
        return nullptr;
    }
    static void DeleteChildren(VeskObject& object) {
        while (VeskObject* child = object.GetFirstChild())
            delete child;
    }
    static void DeleteList(ListNode*& list) {
        while (list)
            RemoveListNode(list, list);
    }

    std::vector<ControlPoint*> points;
    ListNode* selection = nullptr;
};

TEST_F(Muscles, ListKeysMoveThePositionAtTheActionsTime) {
    Action* action = PlaceAt(cache, 1);
    AddCPToList(selection, points[1], true);
    SetMuscleKeysForList(cache, selection, Vec3(0, 2, 0), 1, action, false);
    SetMuscleKeysForList(cache, selection, Vec3(0, 4, 0), 11, action, false);
    MuscleChannel* channel = FindMuscleChannel(cache, *points[1]);
    ASSERT_TRUE(channel);
    EXPECT_STREQ(channel->GetName().CStr(), ("CP #" + std::to_string(points[1]->cpid)).c_str());
    EXPECT_EQ(action->GetTime(), 11);
    ExpectNear(*points[1]->ApplyModifiers(), {1, 4, 0});
    action->SetActionTime(6);
    ExpectNear(*points[1]->ApplyModifiers(), {1, 3, 0});

    // Keying again at a frame replaces, in the same channel.
    SetMuscleKeysForList(cache, selection, Vec3(0, 8, 0), 11, action, false);
    EXPECT_EQ(FindMuscleChannel(cache, *points[1]), channel);
    EXPECT_EQ(channel->FindItem(1)->GetKeyCount(), 2);
    action->SetActionTime(11);
    ExpectNear(*points[1]->ApplyModifiers(), {1, 8, 0});
    // Points without a channel keep their place.
    ExpectNear(*points[0]->ApplyModifiers(), {0, 0, 0});

    // In the bone's frame the offset is added to what the channel holds at the frame.
    SetMuscleKeysForList(cache, selection, Vec3(1, 0, 0), 11, action, true);
    ExpectNear(channel->GetItemVec3(0, 11), {1, 8, 0});
}

TEST_F(Muscles, BiasKeysWithoutPositionKeysLeaveThePositionAlone) {
    Action* action = PlaceAt(cache, 1);
    points[1]->bias1 = Vec3(0, 0, 1);
    SetMuscleKeys(cache, points[1], Vec3(10, 20, 0.5f), Vec3(1, 2, 3), 1, action);
    MuscleChannel* channel = FindMuscleChannel(cache, *points[1]);
    ASSERT_TRUE(channel);
    EXPECT_FALSE(channel->HasPositionKeys());
    ExpectNear(*points[1]->ApplyModifiers(), {1, 0, 0});
    ExpectNear(*points[1]->GetBias1(), {10, 20, 1.5f});
    ExpectNear(*points[1]->GetBias2(), points[1]->bias2 + Vec3(1, 2, 3));
}

TEST_F(Muscles, AStackIsKeyedOnceOnItsHeadAndHooksAreSkipped) {
    // points[2] sits on points[0]'s place: points[0] heads the stack.
    points[2]->stackPrev = points[0];
    points[0]->stackNext = points[2];
    UpdateSplineStartLinks(points[0]);
    Action* action = PlaceAt(cache, 1);
    AddCPToList(selection, points[2], true);
    AddCPToList(selection, points[0], true);
    SetMuscleKeysForList(cache, selection, Vec3(0, 0, 5), 1, action, false);
    EXPECT_TRUE(FindMuscleChannel(cache, *points[0]));
    EXPECT_FALSE(FindMuscleChannel(cache, *points[2]));
    int channels = 0;
    for (VeskObject* c = cache->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == MuscleChannelContainer::kTypeId)
            for (VeskObject* m = c->GetFirstChild(); m; m = m->GetNextSibling())
                ++channels;
    EXPECT_EQ(channels, 1);

    // A hook heading its stack is never keyed.
    DeleteList(selection);
    points[1]->flags |= CP_HOOK;
    AddCPToList(selection, points[1], true);
    SetMuscleKeysForList(cache, selection, Vec3(0, 0, 5), 1, action, false);
    EXPECT_FALSE(FindMuscleChannel(cache, *points[1]));
    points[1]->flags &= ~CP_HOOK;
}

TEST_F(Muscles, BindingPutsPositionChannelsOnTheStackHead) {
    points[2]->stackPrev = points[0];
    points[0]->stackNext = points[2];
    UpdateSplineStartLinks(points[0]);
    auto* container = new MuscleChannelContainer;
    cache->AppendChild(container);
    auto* moves = new MuscleChannel(points[2]->cpid);
    container->AppendChild(moves);
    moves->SetItemKey(2, 1, 3);
    auto* bends = new MuscleChannel(points[1]->cpid);
    container->AppendChild(bends);
    bends->SetItemKey(kMuscleInAlpha, 1, 45);
    Action* action = PlaceAt(cache, 1);
    ASSERT_TRUE(ModifierOf<MuscleModifier>(points[0]));
    EXPECT_EQ(ModifierOf<MuscleModifier>(points[0])->channel, moves);
    EXPECT_EQ(ModifierOf<MuscleModifier>(points[0])->action, action);
    EXPECT_EQ(ModifierOf<MuscleModifier>(points[2]), nullptr);
    ASSERT_TRUE(ModifierOf<MuscleModifier>(points[1]));
    EXPECT_EQ(ModifierOf<MuscleModifier>(points[1])->channel, bends);
    ExpectNear(*points[0]->ApplyModifiers(), {0, 0, 3});

    // A channel that goes away takes the modifiers that could play it.
    delete moves;
    EXPECT_EQ(EntryOf(points[0]), nullptr);
}

// A model with poses: "Open" moves points[1] up by 10 and turns the hip, "Shut" moves it down
// by 10; a dope sheet steps through them.
class DopeSheets : public Muscles {
protected:
    void SetUp() override {
        Muscles::SetUp();
        AddPose("Open", 10, 30);
        AddPose("Shut", -10, -30);
        sheetCache = new DopeSheetCache;
        sheetCache->SetName("Blink");
        project->GetActionsFolder()->AppendChild(sheetCache);
    }

    void AddPose(const char* name, float y, float hipOrient) {
        PoseCache* pose = model->NewPose(false);
        pose->SetName(name);
        auto* container = new MuscleChannelContainer;
        pose->AppendChild(container);
        auto* channel = new MuscleChannel(points[1]->cpid);
        container->AppendChild(channel);
        channel->SetItemKey(1, 1, y);
        ChannelFor("Hip", pose)->SetItemKey(kItemXOrient, 1, hipOrient);
    }
    void AddEntry(const char* pose, std::int16_t frame) {
        auto* entry = new DopeFrame;
        entry->SetName(pose);
        entry->frame = frame;
        sheetCache->AppendChild(entry);
        sheetCache->UpdateFrameCount();
    }
    DopeSheet* PlaceSheet(std::uint8_t type) {
        DopeSheet* sheet = DopeSheet::DopeSheetWithOwner(figure, sheetCache);
        sheet->type = type;
        figure->UpdateActiveActions(1);
        figure->RebindActions();
        return sheet;
    }
    // The y offset of points[1] at each frame, played in order.
    std::vector<float> Play(DopeSheet* sheet, std::initializer_list<int> frames) {
        std::vector<float> ys;
        for (int frame : frames) {
            Vec3 offset(0, 0, 0);
            sheet->AddPoseValues(static_cast<std::int16_t>(frame), *points[1], 0, offset);
            ys.push_back(offset.y);
        }
        return ys;
    }

    DopeSheetCache* sheetCache = nullptr;
};

TEST_F(DopeSheets, EvaluationCases) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> entries;
        std::uint8_t type;
        std::initializer_list<int> frames;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"hold forward and back",
         {{"Open", 1}, {"Shut", 5}},
         2,
         {1, 4, 5, 6, 5, 3},
         {10, 10, 10, -10, -10, 10}},
        {"linear", {{"Open", 1}, {"Shut", 5}}, 1, {1, 2, 3, 5, 4}, {10, 5, 0, -10, -5}},
        {"before the first and after the last",
         {{"Open", 3}, {"Shut", 5}},
         1,
         {1, 9, 2},
         {10, -10, 10}},
        {"back from past the end", {{"Open", 1}, {"Shut", 5}}, 1, {9, 3}, {-10, 0}},
        {"one entry", {{"Shut", 4}}, 1, {1, 4, 8, 2}, {-10, -10, -10, -10}},
        {"first below 1, next above", {{"Open", 0}, {"Shut", 4}}, 1, {1, 2}, {0, 0}},
        {"stored out of order", {{"Shut", 5}, {"Open", 1}}, 1, {1, 3, 5}, {10, 0, -10}},
        {"equal frames", {{"Open", 3}, {"Shut", 3}}, 1, {3, 4, 3, 1}, {10, -10, -10, 10}},
        {"missing pose", {{"Gone", 1}, {"Shut", 5}}, 1, {1, 3, 5}, {0, -5, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteChildren(*sheetCache);
        for (const auto& [pose, frame] : c.entries)
            AddEntry(pose, static_cast<std::int16_t>(frame));
        DopeSheet* sheet = PlaceSheet(c.type);
        std::vector<float> ys = Play(sheet, c.frames);
        ASSERT_EQ(ys.size(), c.expected.size());
        for (std::size_t i = 0; i < ys.size(); ++i)
            EXPECT_NEAR(ys[i], c.expected[i], 1e-4f) << "at step " << i;
        sheet->Delete();
    }
    // No entries: nothing is added.
    DeleteChildren(*sheetCache);
    Vec3 offset(0, 0, 0);
    EXPECT_EQ(PlaceSheet(1)->AddPoseValues(1, *points[1], 0, offset), 0);
}

TEST_F(DopeSheets, APoseThatGoesIsForgotten) {
    AddEntry("Open", 1);
    DopeSheet* sheet = PlaceSheet(1);
    EXPECT_EQ(Play(sheet, {1})[0], 10);
    auto* entry = static_cast<DopeFrame*>(sheetCache->GetFirstChild());
    ASSERT_EQ(entry->pose, model->FindPoseByName("Open"));
    delete model->FindPoseByName("Open");
    EXPECT_EQ(entry->pose, nullptr);
    EXPECT_EQ(Play(sheet, {1})[0], 0);
}

TEST_F(DopeSheets, BindingKeysBonesInFrameOrderAndSumsWithAnAction) {
    AddEntry("Shut", 9);
    AddEntry("Open", 2);
    // An action that moves points[1] along x.
    auto* container = new MuscleChannelContainer;
    cache->AppendChild(container);
    auto* moves = new MuscleChannel(points[1]->cpid);
    container->AppendChild(moves);
    moves->SetItemKey(0, 1, 7);
    Action* action = Action::ActionWithOwner(figure, cache);
    DopeSheet* sheet = PlaceSheet(1);
    figure->SetActionTimes(1);

    // The last entry in Frame order ("Shut" at 9) leaves its values in the hip's channel.
    Bone* bone = BoneNamed("Hip");
    ASSERT_TRUE(bone->channel);
    EXPECT_EQ(bone->currentAction, sheet);
    EXPECT_FLOAT_EQ(bone->channel->GetItemValue(kItemXOrient, 1), -30);
    EXPECT_EQ(figure->boundAction, sheet);

    ASSERT_TRUE(ModifierOf<MuscleModifier>(points[1]));
    ASSERT_TRUE(ModifierOf<MuscleFrameModifier>(points[1]));
    EXPECT_EQ(ModifierOf<MuscleFrameModifier>(points[1])->sheet, sheet);
    EXPECT_EQ(ModifierOf<MuscleModifier>(points[1])->action, action);
    // Frame 1 of the sheet: before "Open" at 2, whose pose is held.
    ExpectNear(*points[1]->ApplyModifiers(), {1 + 7, 10, 0});
}

// ---- a control-point group keyed in muscle mode

// The muscle offset a world move of the point keys: the move in the point's bone frame.
Vec3 MuscleOffsetOfMove(ControlPoint& point, Vec3 move) {
    SegmentFromPosed(point).RotateVector(move);
    return move;
}

TEST_F(Muscles, GroupScalingAndTurningKeyEachStackAlongTheGroupsAxes) {
    Action* action = PlaceAt(cache, 5);
    GroupObject group;
    for (ControlPoint* point : points)
        AddCPToList(group.controlPoints, point, true);
    std::vector<Vec3> world;
    for (ControlPoint* point : points)
        world.push_back(point->PosedPosition());
    // The frame turned a quarter about z round point 1: its y axis is world -x, so unequal
    // factors (1, 2, 1) double the distances along world x (the unturned form would not).
    Matrix34 frame = RotationZ(kPi / 2);
    frame.row[0].w = world[1].x;
    frame.row[1].w = world[1].y;
    frame.row[2].w = world[1].z;
    group.transform = frame;
    group.ScaleMuscleKeys(Vec3(1, 2, 1), action, 5);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        MuscleChannel* channel = FindMuscleChannel(cache, *points[i]);
        ASSERT_NE(channel, nullptr);
        const Vec3 move(world[i].x - world[1].x, 0, 0);
        ExpectNear(channel->GetItemVec3(0, 5), MuscleOffsetOfMove(*points[i], move), 1e-4f);
    }

    // A quarter turn about the origin's z axis from where the keys put the point, added to
    // what the channel holds.
    group.transform = IdentityMatrix();
    const Vec3 before = FindMuscleChannel(cache, *points[2])->GetItemVec3(0, 5);
    const Vec3 keyed = points[2]->PosedPosition();
    ExpectNear(keyed, world[2] + Vec3(world[2].x - world[1].x, 0, 0), 1e-4f);
    group.RotateMuscleKeys(RotationZ(kPi / 2), action, 5);
    const Vec3 turned(-keyed.y, keyed.x, keyed.z);
    ExpectNear(FindMuscleChannel(cache, *points[2])->GetItemVec3(0, 5),
               before + MuscleOffsetOfMove(*points[2], turned - keyed), 1e-4f);
}

TEST_F(Muscles, GroupBiasKeysThePrimarySideAndBothSidesOfASmoothPoint) {
    Action* action = PlaceAt(cache, 3);
    GroupObject group;
    AddCPToList(group.controlPoints, points[0], true);
    AddCPToList(group.controlPoints, points[1], true);
    points[0]->flags |= CP_SMOOTH;
    points[1]->flags &= ~CP_SMOOTH;
    points[0]->bias1.x = 5;
    points[0]->bias2.x = 10;
    points[1]->bias2.x = -10;

    // Without an action nothing is keyed.
    KeyGroupMuscleBias(group, 0, 30, nullptr);
    EXPECT_EQ(FindMuscleChannel(cache, *points[0]), nullptr);

    // Added forward (the model's flag clear) the second triple is the primary one: item 6 on.
    KeyGroupMuscleBias(group, 0, 30, action);
    MuscleChannel* smooth = FindMuscleChannel(cache, *points[0]);
    MuscleChannel* peaked = FindMuscleChannel(cache, *points[1]);
    ASSERT_NE(smooth, nullptr);
    ASSERT_NE(peaked, nullptr);
    EXPECT_FLOAT_EQ(smooth->GetItemValueOr(kMuscleOutAlpha, 3, -1), 20);
    EXPECT_FLOAT_EQ(smooth->GetItemValueOr(kMuscleInAlpha, 3, -1), 25);
    EXPECT_FLOAT_EQ(peaked->GetItemValueOr(kMuscleOutAlpha, 3, -1), 40);
    const ChannelItem* inAlpha = peaked->FindItem(kMuscleInAlpha);
    EXPECT_TRUE(!inAlpha || inAlpha->GetKeyCount() == 0);
    // The stored bias stays; the modifiers play the keys.
    EXPECT_EQ(points[0]->bias2.x, 10);

    // Gamma goes to the items after the alphas.
    KeyGroupMuscleBias(group, 1, 12, action);
    EXPECT_FLOAT_EQ(peaked->GetItemValueOr(kMuscleOutAlpha + 1, 3, -1), 12);
}

} // namespace
