// Slot blocks: records of a scope's kind packed one after another with nothing between them,
// each deleted alone from any thread, every block back in the pool once its records are gone;
// reservations that outgrow a block, the size of a new block, and scopes of two kinds open at
// once.
#include "foundation/SlotBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Without the pools every record is a block of its own.
#ifdef VESK_USE_POOLS
constexpr bool kSlotsInBlocks = true;
#else
constexpr bool kSlotsInBlocks = false;
#endif

// The size and alignment of a list node.
struct NodeRecord {
    void* item;
    void* next;

    static void* operator new(std::size_t size) noexcept {
        return SlotBlockScope<NodeRecord>::Allocate(size);
    }
    static void operator delete(void* address) noexcept { SlotBlock::Free(address); }
};

// An 8-aligned record whose size is no multiple of the pool's alignment, as a control point.
struct PointRecord {
    double values[21];

    static void* operator new(std::size_t size) noexcept {
        return SlotBlockScope<PointRecord>::Allocate(size);
    }
    static void operator delete(void* address) noexcept { SlotBlock::Free(address); }
};
static_assert(sizeof(PointRecord) % 16 != 0);

// A larger record of the point kind, as a hook point: never in a slot.
struct LargerPointRecord : PointRecord {
    double more;
};

std::ptrdiff_t Distance(const void* from, const void* to) {
    return static_cast<const char*>(to) - static_cast<const char*>(from);
}

bool IsZero(const NodeRecord& record) {
    return !record.item && !record.next;
}
bool IsZero(const PointRecord& record) {
    for (double value : record.values)
        if (value != 0)
            return false;
    return true;
}

template <class Record> class SlotBlockKinds : public testing::Test {};
using Kinds = testing::Types<NodeRecord, PointRecord>;
TYPED_TEST_SUITE(SlotBlockKinds, Kinds);

TYPED_TEST(SlotBlockKinds, SlotsAreTheRecordsAloneAndTheBlockGoesWithTheLast) {
    const std::size_t before = GetPoolTotal();
    std::vector<TypeParam*> records;
    {
        const SlotBlockScope<TypeParam> scope(500);
        for (int i = 0; i < 500; ++i)
            records.push_back(new TypeParam);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_NE(records[i], nullptr);
        EXPECT_TRUE(IsZero(*records[i])) << "record " << i;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records[i]) % alignof(TypeParam), 0u);
        if (kSlotsInBlocks && i > 0) {
            ASSERT_EQ(Distance(records[i - 1], records[i]),
                      static_cast<std::ptrdiff_t>(sizeof(TypeParam)))
                << "record " << i;
        }
    }
    // Every other record from another thread, then the rest from the back but one.
    std::thread other([&] {
        for (std::size_t i = 0; i < records.size(); i += 2)
            delete records[i];
    });
    other.join();
    for (std::size_t i = records.size() - 1; i > 1; i -= 2)
        delete records[i];
    EXPECT_GT(GetPoolTotal(), before);
    delete records[1];
    EXPECT_EQ(GetPoolTotal(), before);
}

// A reservation of more than a block holds opens the next block when one fills; records past
// the reservation take what room is left, then come from the pool, as larger records always do.
TYPED_TEST(SlotBlockKinds, AReservationLargerThanABlockGoesOnInNewBlocks) {
    const std::size_t before = GetPoolTotal();
    constexpr std::size_t kReserved = (std::size_t{5} << 20) / sizeof(TypeParam);
    std::vector<TypeParam*> records;
    std::vector<LargerPointRecord*> larger;
    {
        SlotBlockScope<TypeParam> scope;
        scope.Reserve(kReserved);
        for (std::size_t i = 0; i < kReserved + 100000; ++i) {
            records.push_back(new TypeParam);
            if (i % 1000 == 0)
                larger.push_back(new LargerPointRecord);
        }
    }
    // In slots the reserved records take little more than their own bytes.
    if (kSlotsInBlocks) {
        EXPECT_LT(GetPoolTotal() - before,
                  kReserved * sizeof(TypeParam) * 11 / 10 +
                      (records.size() - kReserved) * (sizeof(TypeParam) + 32) +
                      larger.size() * (sizeof(LargerPointRecord) + 32));
    }
    for (TypeParam* record : records) {
        ASSERT_TRUE(IsZero(*record));
        delete record;
    }
    for (LargerPointRecord* record : larger)
        delete record;
    EXPECT_EQ(GetPoolTotal(), before);
}

// Without an expected count each new block is four times the last; with one, the block takes
// room for what is expected and no more, so that the last records of a large load take no more
// than their share of a page.
TEST(SlotBlock, AnExpectedCountSizesTheNextBlock) {
    if (!kSlotsInBlocks)
        GTEST_SKIP() << "without the pools every record is a block of its own";
    const std::size_t before = GetPoolTotal();
    std::vector<PointRecord*> records;
    std::size_t grownBy[2] = {};
    {
        SlotBlockScope<PointRecord> scope;
        const auto make = [&](std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                records.push_back(new PointRecord);
        };
        scope.Reserve(10000);
        make(10000);
        for (std::size_t expected : {std::size_t{1000}, std::size_t{0}}) {
            const std::size_t total = GetPoolTotal();
            scope.Reserve(1000, expected);
            make(1000);
            grownBy[expected == 0] = GetPoolTotal() - total;
        }
    }
    EXPECT_LT(grownBy[0], 2 * 1000 * sizeof(PointRecord));
    EXPECT_GT(grownBy[1], 3 * 1000 * sizeof(PointRecord));
    for (PointRecord* record : records)
        delete record;
    EXPECT_EQ(GetPoolTotal(), before);
}

// Each kind has its own innermost scope on the thread: a scope of nodes opened inside one of
// points leaves the points in their block, and the scope outside serves again once the inner
// one of its kind has ended.
TEST(SlotBlock, ScopesOfTwoKindsAndNestedScopesKeepApart) {
    if (!kSlotsInBlocks)
        GTEST_SKIP() << "without the pools every record is a block of its own";
    const std::size_t before = GetPoolTotal();
    std::vector<PointRecord*> points;
    std::vector<NodeRecord*> nodes;
    {
        const SlotBlockScope<PointRecord> outer(10);
        points.push_back(new PointRecord);
        {
            const SlotBlockScope<NodeRecord> nodeScope(10);
            nodes.push_back(new NodeRecord);
            points.push_back(new PointRecord);
            nodes.push_back(new NodeRecord);
            {
                const SlotBlockScope<PointRecord> inner(10);
                points.push_back(new PointRecord);
            }
            points.push_back(new PointRecord);
        }
    }
    EXPECT_EQ(Distance(points[0], points[1]), static_cast<std::ptrdiff_t>(sizeof(PointRecord)));
    EXPECT_EQ(Distance(points[1], points[3]), static_cast<std::ptrdiff_t>(sizeof(PointRecord)));
    EXPECT_NE(Distance(points[1], points[2]), static_cast<std::ptrdiff_t>(sizeof(PointRecord)));
    EXPECT_EQ(Distance(nodes[0], nodes[1]), static_cast<std::ptrdiff_t>(sizeof(NodeRecord)));
    for (PointRecord* point : points)
        delete point;
    for (NodeRecord* node : nodes)
        delete node;
    EXPECT_EQ(GetPoolTotal(), before);
}

} // namespace
