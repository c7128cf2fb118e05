// The record of a view's walks: a change of the current object redraws the rectangle over what
// the old and the new current object drew and what was drawn over the walk since, gives the
// picture of a whole walk when everything else drew as before, and answers that the view must
// be drawn whole when something outside the rectangle drew otherwise or cannot be told.
#include "render/interactive/WalkRecord.h"
#include "display/DisplayListSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int kWalkWidth = 128;
constexpr int kWalkHeight = 96;
constexpr std::uint64_t kWalkSeries = 7;

// One placed object: a diagonal line and its colour, brighter while it is current.
struct WalkObject {
    Vec3 from, to;
    std::uint32_t color;
};

// A choreography view's context on a depth-buffered render buffer.
class WalkView {
public:
    WalkView() {
        EXPECT_TRUE(view.SetViewRect(0, 0, kWalkWidth - 1, kWalkHeight - 1));
        view.depthUpperBound = 0;
        view.depthSpan = kDepthSpan;
        view.presentedRect = {0, kWalkWidth - 1, 0, kWalkHeight - 1};
    }

    D3DGABuffer& Buffer() { return dynamic_cast<D3DGABuffer&>(*view.renderBuffer); }
    // A whole walk, or the rectangle's when the record gives one; what EndWalk answers.
    bool Walk(WalkRecord& record, const std::vector<WalkObject>& objects, int current,
              bool selection) {
        if (selection)
            record.BeginSelectionRedraw(view, kWalkSeries,
                                        current >= 0 ? &objects[current] : nullptr);
        view.ClearBuffer();
        record.Cleared(view);
        record.BeginObjects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            record.BeginObject();
            Draw(objects[i], static_cast<int>(i) == current);
            record.EndObject(&objects[i], static_cast<int>(i) == current);
        }
        record.EndObjects();
        return record.EndWalk(view, true, kWalkSeries);
    }
    void Draw(const WalkObject& object, bool current) {
        GAObjectRef color;
        SetPacked(color, current ? object.color | 0xFF808080 : object.color);
        std::unique_ptr<D3DDisplayList> list(
            static_cast<D3DDisplayList*>(display.Driver().NewDisplayList(&view, 0)));
        list->BeginLines();
        list->DrawLineColored(object.from, object.to, &color);
        list->End();
        list->Execute();
    }
    std::vector<std::uint32_t> Pixels() {
        std::vector<std::uint32_t> pixels;
        const auto& picture = static_cast<const D3DGABuffer&>(Buffer()).Picture();
        for (int y = 0; y < picture.Height(); ++y)
            pixels.insert(pixels.end(), picture.Row(y), picture.Row(y) + picture.Width());
        return pixels;
    }

    InstalledDisplayDriver display;
    ChorRenderInfo view;
};

std::vector<WalkObject> ThreeObjects() {
    // The middle one crosses the first, and is drawn after it.
    return {{Vec3(2, 2, -50), Vec3(20, 20, -50), 0xFF200000},
            {Vec3(4, 20, -40), Vec3(30, 6, -40), 0xFF002000},
            {Vec3(40, 30, -50), Vec3(60, 44, -50), 0xFF000020}};
}

// The picture a whole walk gives with `current` current.
std::vector<std::uint32_t> WholeWalk(const std::vector<WalkObject>& objects, int current) {
    WalkView whole;
    WalkRecord record;
    whole.Walk(record, objects, current, false);
    return whole.Pixels();
}

TEST(WalkRecord, AChangeOfTheCurrentObjectRedrawsItsRectangleAsAWholeWalkDraws) {
    WalkView walks;
    WalkRecord record;
    const std::vector<WalkObject> objects = ThreeObjects();
    ASSERT_TRUE(walks.Walk(record, objects, 0, false));
    EXPECT_FALSE(record.TakeRedrawn());
    for (int current : {1, 0, -1, 1}) {
        SCOPED_TRACE(current);
        const std::vector<std::uint32_t> before = walks.Pixels();
        EXPECT_TRUE(walks.Walk(record, objects, current, true));
        EXPECT_TRUE(walks.Pixels() == WholeWalk(objects, current));
        // The rectangle it tells, once, holds every pixel the walk changed.
        const std::optional<GARect> redrawn = record.TakeRedrawn();
        ASSERT_TRUE(redrawn);
        EXPECT_FALSE(record.TakeRedrawn());
        const std::vector<std::uint32_t> after = walks.Pixels();
        for (int y = 0; y < kWalkHeight; ++y)
            for (int x = 0; x < kWalkWidth; ++x)
                if (!redrawn->Contains({x, y, x + 1, y + 1})) {
                    EXPECT_EQ(after[y * kWalkWidth + x], before[y * kWalkWidth + x])
                        << x << "," << y;
                }
    }
    EXPECT_EQ(record.RectangleRedraws(), 4u);
}

TEST(WalkRecord, WhatWasDrawnOverTheWalkSinceIsRedrawnToo) {
    WalkView walks;
    WalkRecord record;
    const std::vector<WalkObject> objects = ThreeObjects();
    ASSERT_TRUE(walks.Walk(record, objects, 0, false));
    // A mark over the third object, drawn after the walk.
    walks.Draw({Vec3(42, 32, -60), Vec3(50, 38, -60), 0xFFFFFFFF}, false);
    EXPECT_TRUE(walks.Walk(record, objects, 1, true));
    EXPECT_TRUE(walks.Pixels() == WholeWalk(objects, 1));
    EXPECT_EQ(record.RectangleRedraws(), 1u);
}

// Each case changes the objects, or draws on the buffer, between the whole walk and the next
// change of the current object: the walk answers that the view must be drawn whole, and
// draws nothing outside its rectangle.
TEST(WalkRecord, SomethingOutsideTheRectangleDrawnOtherwiseMakesTheViewDrawnWhole) {
    const struct {
        const char* change;
        bool moveThird;
        bool addFourth;
        bool handOutPicture;
    } cases[] = {{"an object moved", true, false, false},
                 {"an object added", false, true, false},
                 {"the picture handed out", false, false, true}};
    for (const auto& change : cases) {
        SCOPED_TRACE(change.change);
        WalkView walks;
        WalkRecord record;
        std::vector<WalkObject> objects = ThreeObjects();
        ASSERT_TRUE(walks.Walk(record, objects, 0, false));
        const std::vector<std::uint32_t> before = walks.Pixels();
        if (change.moveThird)
            objects[2].to = Vec3(50, 46, -50);
        if (change.addFourth)
            objects.push_back({Vec3(50, 2, -50), Vec3(62, 10, -50), 0xFF202020});
        if (change.handOutPicture)
            walks.Buffer().Picture();
        const std::optional<GARect> redrawn =
            record.BeginSelectionRedraw(walks.view, kWalkSeries, &objects[1]);
        if (change.handOutPicture) {
            EXPECT_FALSE(redrawn);
            continue;
        }
        ASSERT_TRUE(redrawn);
        walks.view.ClearBuffer();
        record.Cleared(walks.view);
        record.BeginObjects();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            record.BeginObject();
            walks.Draw(objects[i], i == 1);
            record.EndObject(&objects[i], i == 1);
        }
        record.EndObjects();
        EXPECT_FALSE(record.EndWalk(walks.view, true, kWalkSeries));
        EXPECT_FALSE(record.TakeRedrawn());
        const std::vector<std::uint32_t> after = walks.Pixels();
        for (int y = 0; y < kWalkHeight; ++y) {
            for (int x = 0; x < kWalkWidth; ++x) {
                if (redrawn->Contains({x, y, x + 1, y + 1}))
                    continue;
                EXPECT_EQ(after[y * kWalkWidth + x], before[y * kWalkWidth + x]) << x << "," << y;
            }
        }
        EXPECT_EQ(record.RectangleRedraws(), 0u);
    }
}

} // namespace
