// The list of a final pass: each pass starts empty, in the memory that the last pass on its
// thread left, and a pass made while another lives starts empty too.
#include "render/final/PatchPass.h"

#include <gtest/gtest.h>

namespace {

void ListNumbered(PatchPass& pass, std::uint32_t count, std::uint32_t first) {
    for (std::uint32_t i = 0; i < count; ++i)
        pass.patches.push_back({nullptr, nullptr, first + i, {}});
}

TEST(PatchPassList, EachPassStartsEmptyInTheMemoryTheLastPassLeft) {
    const PassPatch* memory = nullptr;
    {
        PatchPass visibility;
        ListNumbered(visibility, 5000, 1);
        memory = visibility.patches.data();
    }
    PatchPass shading;
    EXPECT_TRUE(shading.patches.empty());
    EXPECT_EQ(shading.patches.data(), memory);
    ListNumbered(shading, 3, 100);
    {
        PatchPass inner;
        EXPECT_TRUE(inner.patches.empty());
        ListNumbered(inner, 2, 7);
    }
    ASSERT_EQ(shading.patches.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(shading.patches[i].number, 100 + i);
}

} // namespace
