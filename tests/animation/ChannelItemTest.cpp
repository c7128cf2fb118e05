// Keying, removing keys and evaluating one item: the frame-1 rule, rounding, hold, linear and
// spline segments, tangent parameters, repeat and the key-frame queries.
#include "ChannelTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Keys = std::vector<std::pair<float, float>>;

// Fixture around one heap item that the tests share by name. Further items are plain locals where
// a test needs a second, untouched one.
class ChannelItemTest : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }
    void TearDown() override { delete item; }

    // Follows the next links from the head, so comparing the result checks order, count and values
    // at once. Frame() gives the frame as it was passed to SetKey.
    std::vector<std::pair<float, float>> KeyList() const {
        std::vector<std::pair<float, float>> keys;
        for (ChannelKey* key = item->firstKey; key; key = key->next)
            keys.emplace_back(key->Frame(), key->value);
        return keys;
    }

    ChannelItem* item = new ChannelItem;
};

// The Hermite segment evaluated directly, from the key at `b` back to the key at `a`.
Vec2 Hermite(Vec2 h0, Vec2 h1, Vec2 d0, Vec2 d1, float u) {
    float u2 = u * u, u3 = u2 * u;
    // u runs from the later key (0) to the earlier one (1). At 0 only h0 counts and at 1 only h1,
    // as the tangent weights vanish at both ends. At 0.5 the positions weigh 0.5 each and the
    // tangents 0.125 and -0.125.
    float f0 = 2 * u3 - 3 * u2 + 1, f1 = -2 * u3 + 3 * u2, g0 = u3 - 2 * u2 + u, g1 = u3 - u2;
    return h0 * f0 + h1 * f1 + d0 * g0 + d1 * g1;
}

TEST_F(ChannelItemTest, EmptyItemGivesItsDefaultEverywhere) {
    item->defaultValue = 7;
    for (float time : {-3.0f, 1.0f, 2.5f, 400.0f})
        EXPECT_EQ(item->GetValueAt(time), 7) << time;
    EXPECT_EQ(item->GetValueOr(3, 42), 42);
    // Starts as true so that the check proves the call writes false for an item without keys.
    bool hasKeys = true;
    EXPECT_EQ(item->GetValueAtKeyed(3, hasKeys), 7);
    EXPECT_FALSE(hasKeys);
}

TEST_F(ChannelItemTest, KeyingFollowsTheFrameOneRuleAndRounding) {
    item->defaultValue = 3;
    item->SetKey(5, 10);
    // The first key of an empty item lies away from frame 1, so a key at frame 1 holding the
    // default value 3 is added as well.
    EXPECT_EQ(KeyList(), (Keys{{1, 3}, {5, 10}}));

    ChannelItem single;
    single.SetKey(1, 8);
    EXPECT_EQ(single.GetKeyCount(), 1);

    // 5.3 and 4.8 are the same whole frame: the key keeps its frame and takes the new value.
    ChannelItem rounded;
    rounded.SetKey(5.3f, 20);
    rounded.SetKey(4.8f, 30);
    // Two, because the first SetKey also added the frame-1 key; the second one only replaced a
    // value.
    EXPECT_EQ(rounded.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(rounded.lastKey->Frame(), 5.3f);
    EXPECT_EQ(rounded.lastKey->value, 30);

    // Frames far apart stay apart even past 16 bits.
    item->SetKey(40000, 1);
    item->SetKey(40001, 2);
    // Frames 1, 5, 40000 and 40001. The keys keep their true frames, while GetLastKeyFrame() stops
    // at the largest 16-bit value.
    EXPECT_EQ(item->GetKeyCount(), 4);
    EXPECT_EQ(item->GetLastKeyFrame(), 32767);
}

TEST_F(ChannelItemTest, KeysStayInFrameOrder) {
    // Below frame 1 on an empty item: the frame-1 key follows the new one.
    item->SetKey(0.5f, 9);
    EXPECT_EQ(KeyList(), (Keys{{0.5f, 9}, {1, 0}}));

    ChannelItem other;
    other.SetKey(5, 10);
    // Leaves frame 5 as the only key. The item is not empty when frame 3 is keyed, so no frame-1
    // key comes back and the count is 2.
    other.RemoveKeyAt(1);
    // A key before the first becomes the head.
    other.SetKey(3, 7);
    ASSERT_EQ(other.GetKeyCount(), 2);
    EXPECT_EQ(other.firstKey->Frame(), 3);
    EXPECT_EQ(other.firstKey->next->Frame(), 5);
    EXPECT_EQ(other.firstKey->next->previous, other.firstKey);
}

TEST_F(ChannelItemTest, FrameOneAndTimesBeforeTheFirstKeyGiveTheFirstValue) {
    item->SetKey(5, 10);
    item->SetKey(9, 20);
    // With the frame-1 key in place, time 1 would give the default 0. Once it is gone, the first
    // remaining key answers for earlier times, as the last one does for later times.
    item->RemoveKeyAt(1);
    EXPECT_EQ(item->GetValueAt(1), 10);
    EXPECT_EQ(item->GetValueAt(3), 10);
    EXPECT_EQ(item->GetValueAt(12), 20);
}

TEST_F(ChannelItemTest, HoldLinearAndStraightSplineSegments) {
    item->SetKey(1, 0);
    item->SetKey(11, 10);
    struct Case {
        int interpolation;
        float expected;
    };
    // Time 5 is 4 of the 10 frames from 1 to 11, hence 4 of the 10 units of value. Hold keeps the
    // 0 of the earlier key.
    for (Case c : {Case{kHold, 0}, Case{kLinear, 4}, Case{kSpline, 4}}) {
        item->SetDefaultInterpolation(c.interpolation);
        EXPECT_FLOAT_EQ(item->GetValueAt(5), c.expected) << c.interpolation;
    }
    // Two corner keys: the tangents lie along the chord and the segment has no samples.
    EXPECT_EQ(item->firstKey->SampleCount(), 0);

    // A key's own kind overrides the item's.
    item->firstKey->SetOwnInterpolation(kHold);
    // The kind was changed on the key, behind the item's back. Without this call the 4 already
    // cached for time 5 could be returned again.
    item->InvalidateCache();
    EXPECT_EQ(item->GetValueAt(5), 0);
}

TEST_F(ChannelItemTest, BentSplineSegmentIsSampledOnItsHermiteCurve) {
    item->SetKey(1, 0);
    item->SetKey(11, 10);
    item->SetKey(21, 0);
    ChannelKey* a = item->firstKey;
    ChannelKey* b = a->next;
    EXPECT_FLOAT_EQ(item->GetValueAt(6), item->GetValueAt(6)); // fills the samples
    ASSERT_EQ(a->SampleCount(), ChannelKey::kSplineSamples);
    // The samples run forward in time while u runs backward from b, so sample 0 is at u = 0.75,
    // nearest to a.
    for (int j = 0; j < ChannelKey::kSplineSamples; ++j) {
        Vec2 expected = Hermite({b->frame, b->value}, {a->frame, a->value}, b->previousTangent,
                                a->nextTangent, (6 - j) / 8.0f);
        EXPECT_NEAR(a->samples[j].x, expected.x, 1e-4) << j;
        EXPECT_NEAR(a->samples[j].y, expected.y, 1e-4) << j;
        item->InvalidateCache();
        // Stored frames count from 0 and times from 1, hence the added 1. The cache is dropped
        // just before, so the value is worked out anew from the samples.
        EXPECT_NEAR(item->GetValueAt(a->samples[j].x + 1), a->samples[j].y, 1e-4) << j;
    }

    // With every key a corner the same segment is straight.
    for (ChannelKey* key = item->firstKey; key; key = key->next)
        key->flags &= ~KeyFlags::Smooth;
    // Clearing the flags does not touch the tangents already computed, so they have to be built
    // again before the segment is straight.
    item->UpdateAllTangents();
    EXPECT_FLOAT_EQ(item->GetValueAt(6), 5);
}

TEST(AdjustTangent, TurnsByQuartersAndScales) {
    struct Case {
        float angle;
        Vec2 expected;
    };
    const float r = 2 * std::sqrt(0.5f);
    // Positive angles turn clockwise: 90 takes (1, 0) to (0, -1), then doubled by the scale. Whole
    // turns drop out, so 450 equals 90 and -360 equals 0. At 45 both parts have the size 2 *
    // sqrt(0.5), about 1.414.
    for (Case c : {Case{0, {2, 0}}, Case{360, {2, 0}}, Case{-360, {2, 0}}, Case{450, {0, -2}},
                   Case{90, {0, -2}}, Case{45, {r, -r}}, Case{180, {-2, 0}}, Case{-90, {0, 2}}}) {
        Vec2 tangent{1, 0};
        AdjustTangent(tangent, c.angle, 2);
        EXPECT_NEAR(tangent.x, c.expected.x, 1e-5) << c.angle;
        EXPECT_NEAR(tangent.y, c.expected.y, 1e-5) << c.angle;
    }
    // A tangent without length has no direction to turn, and must come back as exact zeros.
    Vec2 zero{0, 0};
    AdjustTangent(zero, 45, 3);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
}

TEST_F(ChannelItemTest, RepeatWrapsByTheKeySpan) {
    item->SetDefaultInterpolation(kLinear);
    item->SetKey(1, 0);
    item->SetKey(11, 10);
    EXPECT_EQ(item->GetValueAt(16), 10);
    item->SetRepeat(true);
    // The span from 1 to 11 is 10 frames. Time 16 wraps to 6 and gives 5; time 33 goes back three
    // spans to 3 and gives 2.
    EXPECT_FLOAT_EQ(item->GetValueAt(16), 5);
    EXPECT_FLOAT_EQ(item->GetValueAt(33), 2);

    // One key has a span of 0, which cannot be wrapped by, so its value is given at any time.
    ChannelItem lone;
    lone.SetRepeat(true);
    lone.SetKey(1, 6);
    EXPECT_EQ(lone.GetValueAt(50), 6);
}

TEST_F(ChannelItemTest, NextPreviousAndLastKeyFrames) {
    EXPECT_EQ(item->GetLastKeyFrame(), 0);
    EXPECT_EQ(item->GetNextKeyFrame(4), 4);
    EXPECT_EQ(item->GetPrevKeyFrame(4), 1);
    item->SetKey(5, 1);
    item->SetKey(10.7f, 2);
    struct Case {
        float time, next, previous;
    };
    // The keys are 1, 5 and 10.7, the first added by the frame-one rule. Both searches skip a key
    // at the time itself. Past the last key, next gives the time back; at the first key, previous
    // gives 1.
    for (Case c : {Case{1, 5, 1}, Case{5, 10.7f, 1}, Case{6, 10.7f, 5}, Case{10.7f, 10.7f, 5},
                   Case{12, 12, 10.7f}}) {
        EXPECT_FLOAT_EQ(item->GetNextKeyFrame(c.time), c.next) << c.time;
        EXPECT_FLOAT_EQ(item->GetPrevKeyFrame(c.time), c.previous) << c.time;
    }
    // The last key is at 10.7, but this query gives whole frames and drops the fraction.
    EXPECT_EQ(item->GetLastKeyFrame(), 10);
}

// Asks for time 6 after each change, so a value left over from the previous question would show at
// once.
TEST_F(ChannelItemTest, EveryKeyChangeRefreshesTheCachedValue) {
    item->SetDefaultInterpolation(kLinear);
    item->SetKey(1, 0);
    item->SetKey(11, 10);
    EXPECT_FLOAT_EQ(item->GetValueAt(6), 5);
    item->SetKey(11, 20);
    EXPECT_FLOAT_EQ(item->GetValueAt(6), 10);
    item->SetKey(6, 1);
    EXPECT_FLOAT_EQ(item->GetValueAt(6), 1);
    item->RemoveKeyAt(6);
    EXPECT_FLOAT_EQ(item->GetValueAt(6), 10);
    item->firstKey->tangentParameters[0] = 90;
    item->UpdateAllTangents();
    item->SetDefaultInterpolation(kHold);
    // Hold takes the value of the key at frame 1, which is 0, whatever was done to its tangent.
    EXPECT_FLOAT_EQ(item->GetValueAt(6), 0);
}

TEST_F(ChannelItemTest, RemovingKeysRelinksTheList) {
    item->SetKey(5, 1);
    item->SetKey(9, 2);
    // The result tells whether the item has run out of keys: false while some remain, also when
    // there was nothing to remove, and true once the last one goes.
    EXPECT_FALSE(item->RemoveKeyAt(5));
    EXPECT_EQ(KeyList(), (Keys{{1, 0}, {9, 2}}));
    EXPECT_FALSE(item->RemoveKeyAt(4)); // no key there
    EXPECT_FALSE(item->RemoveKeyAt(9));
    EXPECT_EQ(item->lastKey, item->firstKey);
    EXPECT_TRUE(item->RemoveKeyAt(1));
    EXPECT_EQ(item->firstKey, nullptr);
    EXPECT_EQ(item->lastKey, nullptr);
    // The cursor points into the key list, so it must be reset along with both ends or it would
    // point at a deleted key.
    EXPECT_EQ(item->cursor, nullptr);
    EXPECT_EQ(item->GetValueAt(3), 0);
}

} // namespace
