// The channel editor's key editing without a window: picking, adding and deleting keys, the key
// group's moves within neighbours and ranges, snapping and the tangent handles' bias.
#include "TestSupport.h"

#include "animation/ChannelItem.h"
#include "editors/ChannelCurveDrawing.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ChannelKeyGroup.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A 400 x 300 client: origin (1, 300); 10 pixels a frame, 2 a value unit.
constexpr ChannelGraphArea kKeyGraphArea{1, 300, 400, 300};

// An item keyed at the stored frames and values, in order.
std::unique_ptr<ChannelItem> KeyedItem(std::initializer_list<std::pair<float, float>> keys) {
    auto item = std::make_unique<ChannelItem>();
    ChannelKey* last = nullptr;
    for (auto [frame, value] : keys) {
        last = ChannelKey::Create(*item, last, frame, value);
        item->lastKey = last;
    }
    item->UpdateAllTangents();
    return item;
}

std::vector<float> StoredFrames(const ChannelItem& item) {
    std::vector<float> frames;
    for (const ChannelKey* key = item.firstKey; key; key = key->next) {
        frames.push_back(key->frame);
        // The links run both ways.
        EXPECT_EQ(key->next ? key->next->previous : item.lastKey, key);
    }
    return frames;
}

ChannelKey* KeyAt(ChannelItem& item, int index) {
    ChannelKey* key = item.firstKey;
    while (key && index-- > 0)
        key = key->next;
    return key;
}

} // namespace

TEST(ChannelKeyEditing, AClickPicksTheNearestKeyWithinEightPixelsTheEarlierRowOnATie) {
    ChannelRenderInfo mapping;
    // Window x 101 and 109, both at y 200.
    auto first = KeyedItem({{0, 0}, {10, 50}});
    auto second = KeyedItem({{0, 100}, {10.8f, 50}});
    const std::vector<ChannelItem*> items = {first.get(), second.get()};
    struct Case {
        float x;
        int item; // -1: nothing
        bool leftOfKey;
    };
    for (Case c : {Case{104, 0, false}, Case{105, 0, false}, Case{106, 1, true}, Case{98, 0, true},
                   Case{117, -1, false}, Case{93, -1, false}}) {
        const PickedChannelKey picked = PickChannelKey(mapping, kKeyGraphArea, items, c.x, 200);
        EXPECT_EQ(picked.itemIndex, c.item) << c.x;
        if (c.item < 0) {
            EXPECT_EQ(picked.key, nullptr) << c.x;
            continue;
        }
        EXPECT_EQ(picked.key, KeyAt(*items[c.item], 1)) << c.x;
        EXPECT_EQ(picked.leftOfKey, c.leftOfKey) << c.x;
    }
    // The window point of a key turns back into its frame and value.
    EXPECT_FLOAT_EQ(GraphFrameAt(mapping, kKeyGraphArea, 101), 10);
    EXPECT_FLOAT_EQ(GraphValueAt(mapping, kKeyGraphArea, 200), 50);
}

TEST(ChannelKeyEditing, AddedKeysGoInFrameOrderAndTheFirstOfAnEmptyItemOnFrameOne) {
    ChannelItem item;
    ASSERT_NE(AddChannelKey(item, 7, 30), nullptr);
    EXPECT_EQ(StoredFrames(item), (std::vector<float>{0}));
    EXPECT_TRUE(item.IsModified());
    AddChannelKey(item, 9, 10);
    AddChannelKey(item, 4, 20);
    EXPECT_EQ(StoredFrames(item), (std::vector<float>{0, 4, 9}));
    EXPECT_FLOAT_EQ(item.GetValueAt(5), 20);

    // Left of a first key that is not on the first frame, a key becomes the new first key.
    auto late = KeyedItem({{4, 10}, {8, 20}});
    ChannelKey* added = AddChannelKey(*late, 1, 5);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(late->firstKey, added);
    EXPECT_EQ(StoredFrames(*late), (std::vector<float>{1, 4, 8}));
    EXPECT_TRUE(late->IsModified());
    EXPECT_EQ(FindChannelKeyAtOrBefore(*late, 0.5f), nullptr);
    EXPECT_EQ(FindChannelKeyAtOrBefore(*late, 4), KeyAt(*late, 1));
}

TEST(ChannelKeyEditing, DeletedKeysLeaveTheirItemsListsSoundAndMarkThemModified) {
    struct Case {
        int deleted;
        std::vector<float> left;
    };
    for (const Case& c : {Case{0, {4, 8}}, Case{1, {0, 8}}, Case{2, {0, 4}}}) {
        auto item = KeyedItem({{0, 1}, {4, 2}, {8, 3}});
        item->cursor = KeyAt(*item, c.deleted);
        item->ClearModified();
        DeleteChannelKey(*KeyAt(*item, c.deleted));
        EXPECT_EQ(StoredFrames(*item), c.left) << c.deleted;
        EXPECT_EQ(item->cursor, item->firstKey) << c.deleted;
        EXPECT_EQ(item->firstKey->previous, nullptr);
        EXPECT_TRUE(item->IsModified()) << c.deleted;
    }
    // The only key: the item is left without keys and gives its default.
    auto single = KeyedItem({{0, 7}});
    single->defaultValue = 3;
    DeleteChannelKey(*single->firstKey);
    EXPECT_EQ(single->firstKey, nullptr);
    EXPECT_EQ(single->lastKey, nullptr);
    EXPECT_FLOAT_EQ(single->GetValueAt(1), 3);
}

TEST(ChannelKeyEditing, AGroupMovesWithinItsNeighboursAndTheMostConstrainingRange) {
    auto item = KeyedItem({{0, 0}, {4, 10}, {6, 20}, {9, 30}});
    auto other = KeyedItem({{0, 0}, {3, 40}});
    other->maxValue = 45;
    ChannelKeyGroup group;
    group.members.Append(KeyAt(*item, 1));
    group.members.Append(KeyAt(*item, 2));
    group.members.Append(KeyAt(*other, 1));
    EXPECT_TRUE(KeyAt(*item, 1)->flags & kChannelKeySelected);

    struct Case {
        float frames, values;
        float appliedFrames, appliedValues;
    };
    // Right toward the unselected key at 9 stops 0.01 before it; left, the other item's key at 3
    // stops 0.01 after its first key, which holds the whole group; the other item's maximum holds
    // the values for every member.
    for (Case c :
         {Case{5, 0, 2.99f, 0}, Case{-10, 0, -2.99f, 0}, Case{1, 20, 1, 5}, Case{0, -3, 0, -3}}) {
        float frames = c.frames, values = c.values;
        group.Translate(frames, values);
        EXPECT_NEAR(frames, c.appliedFrames, 1e-4f) << c.frames << " " << c.values;
        EXPECT_NEAR(values, c.appliedValues, 1e-4f) << c.frames << " " << c.values;
        // Moving back by what was applied releases the keys where they were.
        frames = -frames;
        values = -values;
        group.Translate(frames, values);
        const std::vector<float> back = StoredFrames(*item);
        const float expected[] = {0, 4, 6, 9};
        for (std::size_t index = 0; index < back.size(); ++index)
            EXPECT_NEAR(back[index], expected[index], 1e-5f) << c.frames;
        EXPECT_NEAR(KeyAt(*other, 1)->value, 40, 1e-5f);
    }
    // A member on the first frame keeps the whole group in time.
    group.members.Append(item->firstKey);
    float frames = 1, values = 1;
    group.Translate(frames, values);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(values, 1);
    EXPECT_TRUE(item->IsModified());

    group.ComputeBounds(10, 2);
    EXPECT_FLOAT_EQ(group.minFrame, -0.4f);
    EXPECT_FLOAT_EQ(group.maxFrame, 6.4f);
    EXPECT_FLOAT_EQ(group.minValue, -1);
    EXPECT_FLOAT_EQ(group.maxValue, 43);

    group.members.Remove(item->firstKey);
    EXPECT_FALSE(item->firstKey->flags & kChannelKeySelected);
    EXPECT_EQ(group.members.LiveCount(), 3);
    group.members.SetMarks(false);
}

TEST(ChannelKeyEditing, SnapToWholeFramesTruncatesAndKeepsKeysApartAndInRange) {
    auto item = KeyedItem({{0, 0}, {3.2f, 5}, {3.7f, -2.6f}, {5.5f, 99.5f}, {8, 0}});
    item->maxValue = 99;
    ChannelKeyGroup group;
    group.members.Append(KeyAt(*item, 2));
    group.members.Append(KeyAt(*item, 3));
    group.SnapMembersToWholeFramesAndValues();
    EXPECT_EQ(StoredFrames(*item), (std::vector<float>{0, 3.2f, 3.21f, 5, 8}));
    EXPECT_FLOAT_EQ(KeyAt(*item, 2)->value, -2);
    EXPECT_FLOAT_EQ(KeyAt(*item, 3)->value, 99);

    auto free = KeyedItem({{0, 0}, {3.7f, -2.6f}});
    ChannelKeyGroup alone;
    alone.members.Append(KeyAt(*free, 1));
    alone.SnapMembersToWholeFramesAndValues();
    EXPECT_FLOAT_EQ(KeyAt(*free, 1)->frame, 3);
    EXPECT_FLOAT_EQ(KeyAt(*free, 1)->value, -2);
    group.members.SetMarks(false);
    alone.members.SetMarks(false);
}

TEST(ChannelKeyEditing, TheTangentHandlesPointGivesGammaAndMagnitude) {
    auto item = KeyedItem({{0, 0}, {10, 20}, {20, 0}});
    ChannelKey& key = *KeyAt(*item, 1);
    key.flags &= ~KeyFlags::Smooth;
    Vec2 out{0, 0}, in{0, 0};
    key.ComputeTangents(out, in);
    struct Case {
        float reach; // along the default tangent, in thirds of it
        bool inSide;
        float gamma, magnitude;
    };
    for (Case c : {Case{1, true, 0, 1}, Case{2, true, 0, 2}, Case{-1, true, 180, 1},
                   Case{1, false, 0, 1}, Case{-2, false, 180, 2}}) {
        // The in handle lies toward the previous key, the out handle toward the next.
        const Vec2 tangent = c.inSide ? in : out * -1;
        const TangentBias bias =
            BiasFromTangentHandle(key, key.frame + tangent.x * c.reach / 3,
                                  key.value + tangent.y * c.reach / 3, c.inSide, 1);
        EXPECT_NEAR(bias.gamma, c.gamma, 0.01f) << c.reach << " " << c.inSide;
        EXPECT_NEAR(bias.magnitude, c.magnitude, 1e-4f) << c.reach << " " << c.inSide;
    }
    // Off the tangent the angle is warped (63.4 degrees past the quarter turn gives 60, 26.6
    // gives 30) and a turn to the other side counts from 360.
    const TangentBias up = BiasFromTangentHandle(key, key.frame, key.value + 5, true, 1);
    const TangentBias down = BiasFromTangentHandle(key, key.frame, key.value - 5, true, 1);
    EXPECT_NEAR(up.gamma, 150, 0.01f);
    EXPECT_NEAR(down.gamma, 330, 0.01f);

    // Over a zero default tangent only the gamma changes.
    auto flat = KeyedItem({{0, 5}, {0, 5}});
    const TangentBias still = BiasFromTangentHandle(*flat->lastKey, 3, 9, true, 1.5f);
    EXPECT_FLOAT_EQ(still.magnitude, 1.5f);
    EXPECT_TRUE(std::isfinite(still.gamma));
}
