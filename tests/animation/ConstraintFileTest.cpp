// Constraint names, copies of constraints with their keys, and their sections in action files.
#include "ActionFileTestSupport.h"

#include "animation/Action.h"
#include "animation/ChannelItem.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"

#include <vector>

namespace {

// Checks how constraints build their names, how copies take over keys and settings, how a drop
// moves them between bone channels, and how their sections survive reading and writing. Helpers
// build a constraint with its target set and collect constraints or key frames into vectors that
// can be compared whole. The copy tests share a cache of 20 frames with a source and a destination
// channel. The name does not follow the fields by itself: the targets are filled in first and
// UpdateName is called after them.
template <class Class> Class* Target(const char* objectName, const char* boneName) {
    auto* constraint = new Class;
    constraint->target.objectName = objectName;
    constraint->target.boneName = boneName;
    constraint->UpdateName();
    return constraint;
}

// A channel's children can be of other classes too, so the cast picks out the constraints while
// their order among the children is kept.
std::vector<Constraint*> ConstraintsOf(const SkeletalChannel& channel) {
    std::vector<Constraint*> found;
    for (VeskObject* child = channel.GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* constraint = dynamic_cast<Constraint*>(child))
            found.push_back(constraint);
    return found;
}

// A null item gives an empty list, so a missing item shows up as a failed comparison and not as a
// crash.
std::vector<float> KeyFrames(ChannelItem* item) {
    std::vector<float> frames;
    for (ChannelKey* key = item ? item->firstKey : nullptr; key; key = key->next)
        frames.push_back(key->Frame());
    return frames;
}

} // namespace

TEST(ConstraintNames, NamesAreBuiltFromTheTargets) {
    struct Case {
        Constraint* constraint;
        const char* expected;
    };
    auto* two = Target<AimLikeTwoConstraint>("Shortcut to Rig", "Hip");
    two->secondTarget.objectName = "This Object";
    two->secondTarget.boneName = "Thigh";
    // The helper built the name before the second target was set, so it has to be built again.
    two->UpdateName();
    auto* path = new PathConstraint;
    path->pathName = "Road";
    path->UpdateName();
    auto* ownPath = new PathConstraint;
    // Lower case on purpose: the name still counts as the constraint's own object, and the
    // expected text has no parentheses.
    ownPath->objectName = "this object";
    ownPath->pathName = "Road";
    ownPath->UpdateName();
    auto* placedPath = new PathConstraint;
    // Of a full path the name shows "Ground" alone, without folder and extension.
    placedPath->objectName = "C:\\Scenes\\Ground.mdl";
    placedPath->pathName = "Road";
    placedPath->UpdateName();
    auto* spherical = new SphericalLimits;
    spherical->UpdateName();
    auto* vector = new VectorLimits;
    vector->UpdateName();
    auto* euler = new EulerLimits;
    euler->UpdateName();
    // The object stands in parentheses after the bone. It is left out when it is "This Object" or
    // equals the bone name regardless of case, as with "Ball" and "ball" or two empty names. A
    // path constraint with an empty object name still shows "()".
    const Case cases[] = {
        {Target<AimAtConstraint>("Shortcut to Rig", "Thigh"), "Aim At \"Thigh\" (Shortcut to Rig)"},
        {Target<AimRollAtConstraint>("This Object", "Thigh"), "Aim Roll At \"Thigh\""},
        {Target<TranslateToConstraint>("Ball", "ball"), "Translate To \"ball\""},
        {Target<OrientLikeConstraint>("", ""), "Orient Like \"\""},
        {Target<TargetChainToConstraint>("Rig", "Hand"), "Kinematic Chain To \"Hand\" (Rig)"},
        {two, "Aim Like Two \"Hip\" (Shortcut to Rig) and \"Thigh\""},
        {Target<AimRollLikeTwoConstraint>("A", "B"), "Aim Roll Like Two \"B\" (A) and \"\""},
        {path, "Constrain to Path \"Road\" ()"},
        {ownPath, "Constrain to Path \"Road\""},
        {placedPath, "Constrain to Path \"Road\" (Ground)"},
        {spherical, "Spherical Limits"},
        {vector, "Vector Limits"},
        {euler, "Euler Limits"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.constraint->GetName().CStr(), c.expected);
        EXPECT_FALSE(c.constraint->CanRename());
        // The constraints have no parent, so the loop that checks them also frees them.
        delete c.constraint;
    }
}

class ConstraintCopies : public ActionFileTest {
protected:
    void SetUp() override {
        // Has to come first, as the cache is made in the folder_ that the base fixture provides.
        ActionFileTest::SetUp();
        cache = ActionCache::ActionCacheInParent("Action1", folder_);
        cache->frameCount = 20;
        source = Channel("Hip");
        destination = Channel("Thigh");
    }
    // The axes and vectors are the same for both channels, so source and destination differ in
    // their bone alone.
    SkeletalChannel* Channel(const char* name) {
        return SkeletalChannel::SkeletalChannelForBone(name, cache, {0, 0, 1}, {0, 1, 0}, {0, 0, 0},
                                                       {0, 0, 0});
    }

    ActionCache* cache = nullptr;
    SkeletalChannel* source = nullptr;
    SkeletalChannel* destination = nullptr;
};

TEST_F(ConstraintCopies, ACopyThroughACropRangeKeysTheMappedRangeOnly) {
    auto* aim = Target<AimAtConstraint>("Rig", "Hip");
    source->AppendChild(aim);
    aim->SetEnforcementKey(1, 20);
    aim->SetEnforcementKey(10, 80);
    // Maps action frames 1 to 5 onto nine scene frames from 11, the last being 11 + 9 - 1 = 19.
    // Four action steps cover eight scene frames, so action frame f lands on 11 + (f - 1) * 2. The
    // source key at 10 lies outside the crop.
    Action timeMap;
    timeMap.cropStart = 1;
    timeMap.cropEnd = 5;
    timeMap.startFrame = 11;
    timeMap.length = 9;

    // Without a list to search for a namesake, the copy is a new constraint that belongs to the
    // test.
    Constraint* copy = aim->Copy(nullptr, &timeMap);
    ASSERT_TRUE(copy);
    auto* copied = dynamic_cast<AimAtConstraint*>(copy);
    ASSERT_TRUE(copied);
    EXPECT_STREQ(copied->GetName().CStr(), aim->GetName().CStr());
    EXPECT_STREQ(copied->target.boneName.CStr(), "Hip");
    // Action frames 1 and 5 are scene frames 11 and 19; an item first keyed after frame 1 is
    // given its default at frame 1 as well.
    EXPECT_EQ(KeyFrames(copied->GetEnforcementItem()), (std::vector<float>{1, 11, 19}));
    // The frame 1 key comes from the item's default of 100, not from the source's 20, which moved
    // to frame 11.
    EXPECT_FLOAT_EQ(copied->GetEnforcement(1), 100);
    EXPECT_FLOAT_EQ(copied->GetEnforcement(11), 20);
    // The source has no key at frame 5. The end of the range is keyed with the value evaluated
    // there, so the copy finishes where the cropped motion does.
    EXPECT_NEAR(copied->GetEnforcement(19), aim->GetEnforcement(5), 1e-4f);
    delete copied;

    // Without a time map every source key is copied at its own frame.
    copy = aim->Copy(nullptr, nullptr);
    EXPECT_EQ(KeyFrames(static_cast<AimAtConstraint*>(copy)->GetEnforcementItem()),
              (std::vector<float>{1, 10}));
    delete copy;
}

TEST_F(ConstraintCopies, PastingOntoASameNamedConstraintOverwritesIt) {
    auto* aim = Target<AimAtConstraint>("Rig", "Hip");
    source->AppendChild(aim);
    aim->SetEnforcementKey(10, 60);
    auto* existing = Target<AimAtConstraint>("Rig", "Hip");
    destination->AppendChild(existing);
    existing->SetEnforcementKey(4, 30);
    auto* otherClass = Target<TranslateToConstraint>("Rig", "Hip");
    destination->AppendChild(otherClass);

    // Copy searches from this constraint onwards for one with the same name and class.
    auto* head = static_cast<Constraint*>(destination->firstConstraint);
    EXPECT_EQ(aim->Copy(head, nullptr), existing);
    // Keys are merged, not replaced: the target held 1 and 4, the source brings 1 and 10, and
    // frame 4 survives.
    EXPECT_EQ(KeyFrames(existing->GetEnforcementItem()), (std::vector<float>{1, 4, 10}));

    // A differently named constraint, or one whose namesake is of another class, is new.
    auto* translate = Target<TranslateToConstraint>("Rig", "Thigh");
    source->AppendChild(translate);
    Constraint* made = translate->Copy(head, nullptr);
    EXPECT_NE(made, otherClass);
    // Unlike the pasted-over constraint, which stays with its channel, a new copy has no parent
    // and must be attached or deleted by the caller.
    EXPECT_EQ(made->GetParent(), nullptr);
    delete made;
}

TEST_F(ConstraintCopies, APathCopyCarriesItsEaseKeysAndTranslateOnly) {
    auto* path = new PathConstraint;
    path->objectName = "Ground";
    path->pathName = "Road";
    path->options = kPathTranslateOnly;
    path->UpdateName();
    source->AppendChild(path);
    path->SetEaseKey(1, 0);
    path->SetEaseKey(20, 100);
    auto* limits = new SphericalLimits;
    limits->maximum[0] = 45;
    limits->UpdateName();
    source->AppendChild(limits);

    auto* copy = static_cast<PathConstraint*>(path->Copy(nullptr, nullptr));
    // The source was never given an enforcement key, and copying must not invent an item for it.
    EXPECT_EQ(copy->enforcementItem, nullptr);
    ASSERT_TRUE(copy->easeItem);
    EXPECT_EQ(KeyFrames(copy->easeItem), (std::vector<float>{1, 20}));
    EXPECT_FLOAT_EQ(copy->easeItem->GetValueAt(20), 100);
    EXPECT_EQ(copy->options & kPathTranslateOnly, kPathTranslateOnly);
    EXPECT_STREQ(copy->pathName.CStr(), "Road");
    delete copy;

    auto* limitsCopy = static_cast<SphericalLimits*>(limits->Copy(nullptr, nullptr));
    EXPECT_FLOAT_EQ(limitsCopy->maximum[0], 45);
    // Not set in this test, so it shows that a limit left at its initial value arrives in the copy
    // as well.
    EXPECT_FLOAT_EQ(limitsCopy->minimum[1], -180);
    delete limitsCopy;
}

TEST_F(ActionFileTest, AllElevenConstraintSectionsRoundTrip) {
    String path = CopyFixture("animation/Constraints.act", "Constraints.act");
    const std::string original = ReadWholeFile(path.CStr());
    ActionCache* cache = Load(path);
    ASSERT_TRUE(cache);
    EXPECT_TRUE(host_->Messages().empty());
    SkeletalChannel* channel = cache->FindSkeletalChannel("Hip");
    ASSERT_TRUE(channel);
    std::vector<Constraint*> read = ConstraintsOf(*channel);
    ASSERT_EQ(read.size(), 12u);
    EXPECT_EQ(channel->firstConstraint, read[0]);

    // Twelve constraints for eleven kinds of section: 59 stands twice, once for a path constraint
    // with ease keys alone and once for one that has enforcement keys too. The order is that of
    // the file.
    const int types[] = {39, 40, 41, 42, 43, 44, 45, 59, 59, 61, 62, 63};
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i]->GetTypeId(), types[i]) << i;
    EXPECT_STREQ(read[0]->GetName().CStr(), "Aim At \"Thigh\" (Shortcut to Rig)");
    // Without keys a one-target constraint is fully enforced.
    EXPECT_FLOAT_EQ(static_cast<OneTargetConstraint*>(read[1])->GetEnforcement(7), 100);
    EXPECT_FLOAT_EQ(static_cast<OneTargetConstraint*>(read[0])->GetEnforcement(1), 50);

    // The unchecked casts by position from here on rely on the type table just compared: index 5
    // is type 44, 7 and 8 are 59, 9 is 61 and 10 is 62.
    auto* two = static_cast<AimLikeTwoConstraint*>(read[5]);
    EXPECT_STREQ(two->secondTarget.boneName.CStr(), "Thigh");
    EXPECT_STREQ(two->GetName().CStr(),
                 "Aim Like Two \"Hip\" (Shortcut to Rig) and \"Thigh\" (Shortcut to Rig)");

    auto* easeOnly = static_cast<PathConstraint*>(read[7]);
    EXPECT_EQ(easeOnly->enforcementItem, nullptr);
    ASSERT_TRUE(easeOnly->easeItem);
    EXPECT_EQ(easeOnly->options, kPathTranslateOnly);
    EXPECT_STREQ(easeOnly->GetName().CStr(), "Constrain to Path \"Path1\"");
    auto* both = static_cast<PathConstraint*>(read[8]);
    ASSERT_TRUE(both->enforcementItem && both->easeItem);
    EXPECT_STREQ(both->easeItem->GetName().CStr(), "Ease");
    EXPECT_EQ(both->options, 0u);

    auto* spherical = static_cast<SphericalLimits*>(read[9]);
    EXPECT_FLOAT_EQ(spherical->maximum[1], 0.5f);
    EXPECT_FLOAT_EQ(spherical->maximum[2], 1e-05f);
    EXPECT_FLOAT_EQ(spherical->minimum[1], -180);
    EXPECT_EQ(static_cast<VectorLimits*>(read[10])->minimum[3], -180);

    // Comparing whole files also catches a changed section order or number format, which the field
    // checks above would miss.
    EXPECT_EQ(Resave(*cache), original);
}

TEST_F(ConstraintCopies, ADroppedConstraintMovesWithItsItems) {
    auto* aim = Target<AimAtConstraint>("Rig", "Hip");
    source->AppendChild(aim);
    aim->SetEnforcementKey(5, 40);
    auto* limits = new EulerLimits;
    source->AppendChild(limits);
    ASSERT_EQ(source->firstConstraint, aim);

    EXPECT_NE(destination->AcceptsDrop(aim, nullptr), 0);
    // A channel is not accepted as a child of another channel.
    EXPECT_EQ(destination->AcceptsDrop(source, nullptr), 0);
    // The answer of AcceptsDrop is handed on to Drop as its last argument, so the query comes
    // before the move.
    destination->Drop(aim, nullptr, destination->AcceptsDrop(aim, nullptr));
    EXPECT_EQ(aim->GetParent(), destination);
    EXPECT_EQ(destination->firstConstraint, aim);
    // Both list heads have to follow the move: the destination gains its first constraint, and the
    // source's head passes to the limits that stay behind.
    EXPECT_EQ(source->firstConstraint, limits);
    ASSERT_TRUE(aim->GetEnforcementItem());
    EXPECT_FLOAT_EQ(aim->GetEnforcement(5), 40);
    EXPECT_EQ(aim->GetNextSibling(), nullptr);
    // An enforcement item left among the source's children would show up here as a stray channel
    // item.
    for (VeskObject* child = source->GetFirstChild(); child; child = child->GetNextSibling())
        EXPECT_NE(child->GetTypeId(), ChannelItem::kTypeId);
}

TEST(ConstraintSections, TheBinaryFormEndsEachNameWithALineEnd) {
    FreshHost();
    PathConstraint path;
    path.objectName = "Ground";
    path.pathName = "Road";
    path.options = kPathTranslateOnly;
    MemoryStream stream;
    // The form is chosen on opening, before anything is saved.
    stream.Open(VeskStream::kBinary);
    path.Save(stream);
    // Turns a keyword id into the four bytes it has in memory, to be compared with the stream's
    // raw bytes.
    auto id = [](std::uint32_t value) { return std::string(reinterpret_cast<char*>(&value), 4); };
    // Keyword ids are little-endian on every host, as this test host is.
    const std::string expected = id(1618) + id(1614) + "Ground\r\n" + id(1620) + "Road\r\n" +
                                 id(1629) + std::string(1, '\1') + id(1619);
    EXPECT_EQ(TextOf(stream), expected);
}
