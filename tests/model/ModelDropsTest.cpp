// Drops on models, bone definitions and groups, with Ctrl and Shift scripted: which drops are
// taken as moves, copies or shortcuts, and what the drops do.
#include "app/Project.h"
#include "choreography/CameraCache.h"
#include "images/Stamp.h"
#include "images/Surface.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The parent may be the model itself or one of its bones, but the owner is the model either way:
// Hand hangs under Arm, yet is owned by Model1.
SegmentCache* AddDropSegment(FigureCache& model, const char* name, VeskObject* parent) {
    SegmentCache* segment = SegmentCache::SegmentCacheWithName(name);
    segment->owner = &model;
    parent->AppendChild(segment);
    return segment;
}

int CountChildrenOfType(const VeskObject& parent, int type) {
    int count = 0;
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        count += child->GetTypeId() == type;
    return count;
}

// Model1 with Arm (and its child Hand) and Leg; Model2 with its only segment Bone1, a decal
// with a stamp and a group; Camera1 in the folder.
class ModelDrops : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        project = CreateProject("Project1");
        // A fatal failure in SetUp makes the test body be skipped, so no test runs with the
        // pointers below still null.
        ASSERT_NE(project, nullptr);
        folder = project->GetObjectsFolder();
        first = folder->NewModel(false);
        // The cast relies on a new model having a segment as its first child. Here it becomes Arm;
        // in the second model it stays the only one.
        arm = static_cast<SegmentCache*>(first->GetFirstChild());
        arm->SetName("Arm");
        hand = AddDropSegment(*first, "Hand", arm);
        leg = AddDropSegment(*first, "Leg", first);
        second = folder->NewModel(false);
        only = static_cast<SegmentCache*>(second->GetFirstChild());
        decal = new Surface;
        decal->SetName("Label");
        second->AppendChild(decal);
        // The stamp attaches itself to the decal it is given, which is why its pointer is not
        // kept.
        new Stamp(*decal);
        group = new GroupObject;
        group->SetName("Untitled");
        second->AppendChild(group);
        camera = folder->NewCamera(false);
        material = project->GetMaterialsFolder()->NewMaterial(false);
        first->AddToProjectTree(false);
        second->AddToProjectTree(false);
    }
    void TearDown() override {
        // Releases the keys even when a test stopped halfway with them held.
        host->SetKeyState(false, false);
        delete GetCurrentProject();
    }

    // Returns the kind of drop the target would take: 0 none, 1 move, 2 copy, 3 shortcut. The keys
    // are held only during CheckDrop, so a Drop that follows runs with no key down. The last
    // argument is the sibling the dragged object would land behind.
    int Accepts(VeskObject& target, VeskObject& dragged, bool shift, bool control,
                VeskObject* after = nullptr) {
        host->SetKeyState(shift, control);
        const int kind = target.CheckDrop(&dragged, after);
        host->SetKeyState(false, false);
        return kind;
    }

    HeadlessHost* host = nullptr;
    Project* project = nullptr;
    ObjectCacheContainer* folder = nullptr;
    FigureCache* first = nullptr;
    FigureCache* second = nullptr;
    SegmentCache* arm = nullptr;
    SegmentCache* hand = nullptr;
    SegmentCache* leg = nullptr;
    SegmentCache* only = nullptr;
    Surface* decal = nullptr;
    GroupObject* group = nullptr;
    CameraCache* camera = nullptr;
    MaterialCache* material = nullptr;
};

TEST_F(ModelDrops, TheKeysAndTheOwnersDecideBetweenMoveAndCopy) {
    struct Case {
        const char* what;
        VeskObject* target;
        VeskObject* dragged;
        bool shift, control;
        VeskObject* after;
        int expected;
    };
    // Segments move within their model and are copied between models; Ctrl forces a copy, Shift a
    // move. Shift does not help where Model2 would lose its only segment, nor for a folder's
    // camera: both stay at 2. Decals differ, moving between models without a key: Model2's decal
    // on Model1 gives 1, while Leg on Model2 gives 2. The rows only ask and drop nothing, so their
    // order does not matter.
    const Case cases[] = {
        {"segment on a bone of its model", leg, hand, false, false, nullptr, 1},
        {"... with Ctrl", leg, hand, false, true, nullptr, 2},
        {"segment on a bone of another model", only, hand, false, false, nullptr, 2},
        {"... with Shift", only, hand, true, false, nullptr, 1},
        {"segment on another model", second, leg, false, false, nullptr, 2},
        {"... with Shift", second, leg, true, false, nullptr, 1},
        {"the only segment, with Shift", first, only, true, false, nullptr, 2},
        {"the only segment on a bone, with Shift", leg, only, true, false, nullptr, 2},
        {"a segment into its own subtree", hand, arm, false, false, nullptr, 0},
        {"a segment between decals", second, leg, false, false, decal, 0},
        {"a segment after a bone", second, leg, false, false, only, 2},
        {"a folder's camera on a model, with Shift", first, camera, true, false, nullptr, 2},
        {"a folder's camera on a bone", leg, camera, false, false, nullptr, 2},
        {"a group on its own model", second, group, false, false, nullptr, 1},
        {"a group on another model", first, group, false, false, nullptr, 0},
        {"a decal", first, decal, false, false, nullptr, 1},
        {"a decal with Ctrl", first, decal, false, true, nullptr, 2},
        {"a material on a model", first, material, false, false, nullptr, 3},
        {"a material on a group", group, material, false, false, nullptr, 3},
        {"a model on a model", first, second, false, false, nullptr, 0},
        {"a model on itself", first, first, false, false, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Accepts(*c.target, *c.dragged, c.shift, c.control, c.after), c.expected)
            << c.what;
}

TEST_F(ModelDrops, MovingAndCopyingSegmentsBetweenBones) {
    leg->Drop(hand, nullptr, 1);
    EXPECT_EQ(hand->GetParent(), leg);
    EXPECT_EQ(arm->GetFirstChildCache(), nullptr);

    // Hand went under Leg in the step before, so copying Leg must bring Hand along. The original
    // stays in Model1.
    only->Drop(leg, nullptr, 2);
    EXPECT_EQ(leg->GetParent(), first);
    // The target bone had no children, so its first child now is the copy, whose owner must be the
    // model it landed in.
    BoneCache* copy = only->GetFirstChildCache();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName().CStr(), "Leg");
    EXPECT_EQ(copy->owner, second);
    ASSERT_NE(copy->GetFirstChildCache(), nullptr);
    EXPECT_STREQ(copy->GetFirstChildCache()->GetName().CStr(), "Hand");
}

TEST_F(ModelDrops, AMaterialDroppedTwiceOnAModelMakesOneShortcutAndOnAGroupOneEachTime) {
    for (int i = 0; i < 2; ++i) {
        // A kind of 0 means refused and is not passed on to Drop. Either way Model1 must end with
        // one shortcut after two tries.
        const int kind = Accepts(*first, *material, false, false);
        if (kind)
            first->Drop(material, nullptr, kind);
    }
    EXPECT_EQ(CountChildrenOfType(*first, kTypeMaterial), 1);
    // No guard here, as a group accepts the same material each time: two drops give two children.
    for (int i = 0; i < 2; ++i)
        group->Drop(material, nullptr, Accepts(*group, *material, false, false));
    EXPECT_EQ(CountChildrenOfType(*group, kTypeMaterial), 2);
}

TEST_F(ModelDrops, ADecalDroppedWithCtrlIsCopiedWithItsStampsAndAnItemOfItsOwn) {
    // Ctrl stays down through both AcceptsDrop and Drop; the Accepts helper would have released it
    // before Drop ran.
    host->SetKeyState(false, true);
    first->Drop(decal, nullptr, first->AcceptsDrop(decal, nullptr));
    host->SetKeyState(false, false);
    EXPECT_EQ(decal->GetParent(), second);
    // With no sibling given, the copy lands in front of Arm as the first child. The type check
    // below must hold before it is used as a Surface.
    auto* copy = static_cast<Surface*>(first->GetFirstChild());
    ASSERT_EQ(copy->GetTypeId(), kTypeSurface);
    EXPECT_NE(copy, decal);
    EXPECT_STREQ(copy->GetName().CStr(), "Label");
    ASSERT_NE(copy->GetFirstChild(), nullptr);
    EXPECT_EQ(copy->GetFirstChild()->GetTypeId(), kTypeStamp);
    EXPECT_STREQ(copy->GetFirstChild()->GetName().CStr(), decal->GetFirstChild()->GetName().CStr());
    EXPECT_NE(copy->GetTreeItem(), 0u);
    EXPECT_NE(copy->GetTreeItem(), decal->GetTreeItem());
    EXPECT_EQ(first->firstSurface, copy);

    // Without Ctrl the decal itself moves.
    first->Drop(decal, copy, first->AcceptsDrop(decal, copy));
    EXPECT_EQ(decal->GetParent(), first);
    // The copy was given as the sibling to land behind.
    EXPECT_EQ(copy->GetNextSibling(), decal);
    // Model2 is left without a decal, which tells the move from a second copy.
    EXPECT_EQ(CountChildrenOfType(*second, kTypeSurface), 0);
}

} // namespace
