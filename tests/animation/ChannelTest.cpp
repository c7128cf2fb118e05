// Channels: slots made on first keying and kept in index order, values of empty slots, index
// checks, key frames over every item, and the CHANNELITEM and SPLINE sections.
#include "ChannelTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a three-slot channel through keying, lookup, deletion and file reading, and compares what
// the slot lookups return with the channel's list of children. GoogleTest builds a new fixture for
// each test, so the slots start empty and no keys carry over. The derived fixture sends section
// text through a memory stream into the same channel and keeps the stream's verdict on the data,
// so that a test can tell a cut from damage. The round trip then compares saved bytes with the
// text that was read.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }

    std::vector<VeskObject*> Children() const {
        std::vector<VeskObject*> children;
        for (VeskObject* child = channel.GetFirstChild(); child; child = child->GetNextSibling())
            children.push_back(child);
        return children;
    }

    // Built together with the fixture object, so before SetUp calls FreshHost.
    TestChannel channel;
};

TEST_F(ChannelTest, EmptySlotsReadTheirDefaultAndMakeNoItem) {
    // With no key in the slot the frame 7 plays no part: the answer is the slot's entry in the
    // default table, 100 for slot 1 and 5 for slot 2.
    EXPECT_EQ(channel.GetItemValue(1, 7), 100);
    // Starts as true so that the check below proves the call wrote false.
    bool hasKeys = true;
    EXPECT_EQ(channel.GetItemValueKeyed(2, 7, hasKeys), 5);
    EXPECT_FALSE(hasKeys);
    // The caller's fallback replaces the slot's own default: -1 comes back here, not 5.
    EXPECT_EQ(channel.GetItemValueOr(2, 7, -1), -1);
    EXPECT_EQ(channel.GetFirstChild(), nullptr);
}

TEST_F(ChannelTest, KeyedItemsStandAmongTheChildrenInSlotOrder) {
    // Keyed in the order 2, 0, 1, so a child list in slot order cannot come from appending items
    // as they are made.
    channel.SetItemKey(2, 1, 1);
    channel.SetItemKey(0, 1, 2);
    channel.SetItemKey(1, 1, 3);
    EXPECT_EQ(Children(), (std::vector<VeskObject*>{channel.FindItem(0), channel.FindItem(1),
                                                    channel.FindItem(2)}));
    EXPECT_EQ(channel.FindItem(1)->GetName().CStr(), std::string("Y"));
    EXPECT_EQ(channel.FindItem(1)->defaultValue, 100);
    EXPECT_TRUE(channel.IsModified());
}

TEST_F(ChannelTest, ItemsGetTreeItemsWithTheirChannel) {
    channel.SetItemKey(0, 1, 2);
    // The channel is not in the project tree yet, so its item has no tree item. Adding the channel
    // creates one for the existing item, and an item made after that gets its own at once.
    EXPECT_EQ(channel.FindItem(0)->GetTreeItem(), 0u);
    channel.AddToProjectTree(false);
    EXPECT_NE(channel.FindItem(0)->GetTreeItem(), 0u);
    channel.SetItemKey(2, 1, 2);
    EXPECT_NE(channel.FindItem(2)->GetTreeItem(), 0u);
}

TEST_F(ChannelTest, BaseKeyGivesTheFrameOneValue) {
    // One call makes two keys: value 4 at the requested frame 10 and the base value 9 at frame 1.
    channel.SetItemKeyWithBaseKey(0, 10, 4, 9);
    EXPECT_EQ(channel.GetItemValue(0, 1), 9);
    EXPECT_EQ(channel.GetItemValue(0, 10), 4);
}

TEST_F(ChannelTest, IndicesOutsideTheSlotsAreRefused) {
    // -1 and 3 are the nearest indices on either side of the valid range 0 to 2. Reading the value
    // gives a plain 0 there, not an entry of the default table.
    for (int index : {-1, 3, 1000}) {
        EXPECT_EQ(channel.GetItem(index), nullptr) << index;
        EXPECT_EQ(channel.SetItemKey(index, 2, 1), nullptr) << index;
        EXPECT_EQ(channel.GetItemValue(index, 2), 0) << index;
    }
    EXPECT_EQ(channel.GetFirstChild(), nullptr);
}

TEST_F(ChannelTest, RemovingTheLastKeyDeletesTheItemAndEmptiesItsSlot) {
    channel.SetItemKey(1, 1, 50);
    channel.SetItemKey(2, 1, 60);
    channel.RemoveItemKey(1, 1);
    EXPECT_EQ(channel.FindItem(1), nullptr);
    EXPECT_EQ(Children(), (std::vector<VeskObject*>{channel.FindItem(2)}));
    // With its only key removed the slot falls back to the default 100; the keyed 50 must not
    // linger.
    EXPECT_EQ(channel.GetItemValue(1, 1), 100);
    // An item deleted by anyone else leaves its slot too.
    delete channel.FindItem(2);
    EXPECT_EQ(channel.FindItem(2), nullptr);
    EXPECT_EQ(channel.GetFirstChild(), nullptr);
}

TEST_F(ChannelTest, KeyFramesOverEveryItem) {
    channel.SetItemKey(0, 4, 1);
    channel.SetItemKey(1, 7, 1);
    channel.SetItemKey(1, 12, 1);
    struct Case {
        float time, next, previous;
    };
    // The search covers the keys of both items together. It looks strictly past the given time:
    // from 4 the next frame is 7, held by the other item. With nothing later it answers the time
    // itself, 12 for 12 and 20 for 20, and going back from 4 or from 1 gives 1.
    for (Case c : {Case{1, 4, 1}, Case{4, 7, 1}, Case{5, 7, 4}, Case{8, 12, 7}, Case{12, 12, 7},
                   Case{20, 20, 12}}) {
        EXPECT_EQ(channel.GetNextKeyFrame(c.time), c.next) << c.time;
        EXPECT_EQ(channel.GetPrevKeyFrame(c.time), c.previous) << c.time;
    }
    EXPECT_EQ(channel.GetLastKeyFrame(), 12);
    // Names match without regard to case, "y" finding "Y", and an empty name matches no slot.
    EXPECT_EQ(channel.FindItemIndex("y"), 1);
    EXPECT_EQ(channel.FindItemIndex(""), -1);
}

class ChannelFileTest : public ChannelTest {
protected:
    // Does not clear the channel first, so a test that loads repeatedly has to remove the earlier
    // items itself. The damage flag is copied out because the stream ends with this call.
    bool Load(const std::string& text) {
        MemoryStream stream;
        ReadFrom(stream, text);
        const bool loaded = channel.Load(stream);
        damaged = stream.IsDamaged();
        return loaded;
    }
    // Whether the last Load found its data damaged.
    bool damaged = false;
};

TEST_F(ChannelFileTest, GoldenSectionsFillTheSlotsAndWriteBackTheSameBytes) {
    const std::string golden = ReadWholeFile(TestDataPath("animation/channel_items.txt"));
    ASSERT_TRUE(Load(golden));
    ChannelItem* x = channel.FindItem(0);
    ChannelItem* y = channel.FindItem(1);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(channel.FindItem(2), nullptr);
    // The item of no slot stays a plain child.
    ASSERT_EQ(Children().size(), 3u);
    EXPECT_EQ(Children()[2]->GetName().CStr(), std::string("Stray"));

    EXPECT_EQ(x->GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(x->GetValueAt(5), 2.5f);
    EXPECT_EQ(y->GetDefaultInterpolation(), kHold);
    EXPECT_TRUE(y->IsRepeat());
    EXPECT_FALSE(y->IsVisible());
    EXPECT_TRUE(y->IsEditable());
    EXPECT_EQ(y->defaultValue, 100);
    EXPECT_EQ(y->minValue, -5);
    EXPECT_EQ(y->maxValue, 250);
    EXPECT_EQ(y->firstKey->OwnInterpolation(), kHold);
    EXPECT_EQ(y->lastKey->tangentParameters[2], -45);
    EXPECT_EQ(y->lastKey->tangentParameters[3], 0.5f);

    EXPECT_EQ(SavedSection(channel), golden);
    // Checked after a load and a save, so neither may leave this mark on a key in memory.
    for (ChannelItem* item : {x, y})
        for (ChannelKey* key = item->firstKey; key; key = key->next)
            EXPECT_EQ(key->flags & KeyFlags::FileInterpolation, 0u);

    // A fresh channel repeats the round trip, so the result cannot depend on anything the first
    // channel held.
    TestChannel again;
    MemoryStream stream;
    ReadFrom(stream, golden);
    ASSERT_TRUE(again.Load(stream));
    MemoryStream second;
    again.Save(second);
    EXPECT_EQ(TextOf(second), golden);
}

TEST_F(ChannelFileTest, KeysStoredOutOfOrderEvaluateInFrameOrder) {
    ASSERT_TRUE(Load("[SKELETALCHANNEL]\r\n[CHANNELITEM]\r\nName=X\r\nInterpolation=2\r\n"
                     "[SPLINE]\r\nCPs=3\r\n0\r\n11 10\r\n0\r\n1 0\r\n0\r\n6 20\r\n[ENDSPLINE]\r\n"
                     "[ENDCHANNELITEM]\r\n[ENDSKELETALCHANNEL]\r\n"));
    ChannelItem* x = channel.FindItem(0);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->firstKey->Frame(), 1);
    EXPECT_EQ(x->lastKey->Frame(), 11);
    // The stored frames 11, 1 and 6 sort to 1, 6 and 11 with values 0, 20 and 10. Frame 3.5 lies
    // halfway between 1 and 6, giving (0 + 20) / 2 = 10, and 8.5 halfway between 6 and 11, giving
    // (20 + 10) / 2 = 15.
    EXPECT_FLOAT_EQ(x->GetValueAt(3.5f), 10);
    EXPECT_FLOAT_EQ(x->GetValueAt(8.5f), 15);
}

// A count that the data left cannot hold is a cut when only values follow it: the whole keys
// before the end are kept. With sections after it, read as keys it would take those sections
// for numbers: the data is damaged and no key is read. No cut makes a count negative.
TEST_F(ChannelFileTest, AKeyCountIsTrustedAsFarAsTheDataGoes) {
    // The second key announces tangent parameters that the cut data lacks.
    const std::string keys = "0\r\n1 4\r\n512\r\n3 5\r\n";
    const std::string sectionEnds = "[ENDSPLINE]\r\n[ENDCHANNELITEM]\r\n[ENDSKELETALCHANNEL]\r\n";
    struct Case {
        const char* count;
        bool cut;
        bool damaged;
    };
    for (const Case& c : {Case{"CPs=2", true, false}, Case{"CPs=100000000", true, false},
                          Case{"CPs=-1", true, true}, Case{"CPs=100000000", false, true},
                          Case{"CPs=-1", false, true}}) {
        SCOPED_TRACE(std::string(c.count) + (c.cut ? " cut" : " with sections after"));
        EXPECT_EQ(Load("[SKELETALCHANNEL]\r\n[CHANNELITEM]\r\nName=X\r\n[SPLINE]\r\n" +
                       std::string(c.count) + "\r\n" + keys + (c.cut ? "" : sectionEnds)),
                  !c.damaged);
        EXPECT_EQ(damaged, c.damaged);
        // The item is made even when its keys are refused, so damage shows as an item without keys
        // and not as a missing child.
        ASSERT_EQ(Children().size(), 1u);
        ChannelItem* x = static_cast<ChannelItem*>(Children()[0]);
        std::vector<float> values;
        for (ChannelKey* key = x->firstKey; key; key = key->next)
            values.push_back(key->value);
        EXPECT_EQ(values, c.damaged ? std::vector<float>{} : std::vector<float>{4});
        // Empties the slot and the child list, which lets the next case expect exactly one child
        // again.
        delete x;
    }
}

} // namespace
