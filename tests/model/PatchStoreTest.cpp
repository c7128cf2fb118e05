// The patch store: records by index across blocks, trimming the last block, and a search that
// runs out of memory half way.
#include "PatchTestSupport.h"

#include "foundation/MemoryPool.h"
#include "platform/UserMessages.h"

namespace {

// How many more blocks the store may have before it is refused memory.
int blocksLeft = 0;

void* LimitedBlocks(std::size_t size) {
    return blocksLeft-- > 0 ? SystemAllocChunk(size) : nullptr;
}

// Installs the limited source while it lives.
struct LimitedMemory {
    explicit LimitedMemory(int blocks) {
        blocksLeft = blocks;
        SetPatchBlockSource(LimitedBlocks);
    }
    ~LimitedMemory() { SetPatchBlockSource(nullptr); }
};

int BlockCount(PatchBlock* head) {
    int blocks = 0;
    for (; head; head = head->next)
        ++blocks;
    return blocks;
}

PatchBlock* LastBlock(PatchBlock* head) {
    while (head && head->next)
        head = head->next;
    return head;
}

} // namespace

TEST(PatchStore, RecordsFollowOneAnotherAcrossBlocks) {
    PatchList list;
    PatchBlock* last = nullptr;
    for (std::int32_t i = 0; i < 683; ++i) {
        Patch* patch = AppendPatchSlot(list.head, last, i);
        ASSERT_TRUE(patch) << i;
        patch->keys[0] = static_cast<std::uint32_t>(i);
    }
    list.count = 683;
    EXPECT_EQ(GetPatchInList(list.head, 681), list.head->Records() + 681);
    EXPECT_EQ(GetPatchInList(list.head, 682), list.head->next->Records());
    EXPECT_EQ(GetPatchSlot(list.head, 682), list.head->next->Records());
    EXPECT_EQ(GetPatchInList(list.head, 682)->keys[0], 682u);
}

TEST(PatchStore, TrimmingLeavesTheLastBlockJustBigEnough) {
    struct Case {
        std::int32_t count;
        int blocks;
        std::int32_t lastCapacity;
    };
    for (Case c : {Case{0, 0, 0}, Case{5, 1, 5}, Case{682, 1, 682}, Case{683, 2, 1}}) {
        PatchList list;
        PatchBlock* last = nullptr;
        for (std::int32_t i = 0; i < c.count; ++i)
            AppendPatchSlot(list.head, last, i)->keys[0] = static_cast<std::uint32_t>(i) + 7;
        list.count = c.count;
        TrimLastBlock(list.head, list.count);
        EXPECT_EQ(BlockCount(list.head), c.blocks) << c.count;
        if (c.blocks == 0)
            continue;
        EXPECT_EQ(LastBlock(list.head)->Capacity(), c.lastCapacity) << c.count;
        EXPECT_EQ(GetPatchInList(list.head, c.count - 1)->keys[0],
                  static_cast<std::uint32_t>(c.count) + 6)
            << c.count;
    }
}

TEST(PatchStore, AModelOfMoreThanOneBlockOfPatches) {
    GridModel grid(30);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    ASSERT_EQ(model.patches.count, 29 * 29);
    EXPECT_EQ(BlockCount(model.patches.head), 2);
    EXPECT_EQ(LastBlock(model.patches.head)->Capacity(), 29 * 29 - 682);
    EXPECT_TRUE(ConsistentlyOriented(PatchesOf(model)));
    // Every patch of the flat grid faces the same way.
    for (Patch* patch : PatchesOf(model))
        EXPECT_GT(PatchNormal(*patch).z * PatchNormal(*model.GetPatch(0)).z, 0);
}

TEST(PatchStore, RunningOutOfMemoryMidSearchKeepsThePatchesThereWere) {
    HeadlessHost& host = FreshHost();
    GridModel grid(30);
    FigureCache& model = grid.fixture.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    // One patch the user turned round, to see that its orientation survives the failure.
    Patch& flipped = *model.GetPatch(100);
    ReversePatch(flipped);
    flipped.flags ^= kPatchReversed;
    auto before = CornerOrders(model);
    PatchBlock* head = model.patches.head;

    MarkStale(model);
    {
        // The first block of the new list is had, the second is not.
        LimitedMemory memory(1);
        EXPECT_EQ(model.FindPatches(), 0);
    }
    EXPECT_TRUE(model.modelFlags & kModelPatchesStale);
    EXPECT_EQ(model.patches.head, head);
    EXPECT_EQ(CornerOrders(model), before);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Not enough memory availble to complete task.");
    EXPECT_EQ(host.StatusPaneText(), "");
    EXPECT_EQ(StatusMessageDepth(), 0);
    EXPECT_EQ(host.WaitCursorDepth(), 0);

    // With memory again the next use finds them, each as it faced.
    ASSERT_EQ(model.FindPatches(), 1);
    EXPECT_FALSE(model.modelFlags & kModelPatchesStale);
    EXPECT_EQ(CornerOrders(model), before);
}

TEST(PatchStore, MarksAreNotPutOnPatchesThatCouldNotBeFoundAgain) {
    FreshHost();
    GridModel grid(30);
    FigureCache& model = grid.fixture.Model();
    model.AssignUnownedCPs();
    ASSERT_EQ(model.FindPatches(), 1);
    for (Patch* patch : PatchesOf(model))
        patch->flags |= kPatchNearSelection;
    // A corner goes; the records that still name it stay when the search runs out of memory.
    UnlinkCPFromSpline(model.splines, model.splines->item);
    {
        LimitedMemory memory(1);
        model.MarkPatchesNearSelection();
    }
    EXPECT_TRUE(model.modelFlags & kModelPatchesStale);
    for (Patch* patch : PatchesOf(model))
        EXPECT_TRUE(patch->flags & kPatchNearSelection);
}
