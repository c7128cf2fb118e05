// The flat table keeps the first value of each key through its growths, also where many keys
// share a slot, and finds nothing for a key never added.
#include "foundation/FlatFirstMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sends every key to one of three slots, so that each lookup probes past the others.
struct CrowdingHash {
    std::size_t operator()(int key) const { return static_cast<std::size_t>(key % 3); }
};

TEST(FlatFirstMap, KeepsTheFirstValueOfEachKeyThroughGrowthAndCrowding) {
    FlatFirstMap<int, int, CrowdingHash> table;
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(table.Find(5), nullptr);
    constexpr int kKeys = 3000;
    for (int key = 0; key < kKeys; ++key)
        table.AddFirst(key, key * 2);
    for (int key = 0; key < kKeys; key += 2)
        table.AddFirst(key, -1);
    EXPECT_EQ(table.Size(), std::size_t{kKeys});
    for (int key = 0; key < kKeys; ++key) {
        const int* value = table.Find(key);
        ASSERT_NE(value, nullptr) << "key " << key;
        EXPECT_EQ(*value, key * 2) << "key " << key;
    }
    EXPECT_EQ(table.Find(kKeys), nullptr);
    EXPECT_EQ(table.Find(-4), nullptr);
}

} // namespace
