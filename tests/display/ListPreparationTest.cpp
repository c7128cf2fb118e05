// A list of many nodes, prepared by the device's threads while it fills, draws what one thread
// draws: whatever interrupts the preparation, runs it twice or early, or drops the list or the
// device part way.
#include "DisplayListSupport.h"
#include "display/ScreenTriangle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Plays the same scripted sequence of list calls on a new view with 1, 2 and 5 threads and
// compares the pixels left behind. Each case fills its lists through FillPart and runs them
// itself; the test then reads the picture plane. FillPart is seeded, so a case records the same
// triangles in each of its three runs, and the one-thread picture can serve as the reference for
// the other two.
constexpr int kPreparedWidth = 320;
constexpr int kPreparedHeight = 240;
// A node holds 341 triangles: these fill several.
constexpr int kTrianglesPerPart = 800;

// Overlapping shaded triangles at scattered depths, so that order and depth both show; some
// cross the band edges of every thread count.
void FillPart(DisplayList& list, unsigned seed, int triangles = kTrianglesPerPart) {
    // A generator seeded afresh on each call makes a part depend on its seed and count alone, not
    // on the parts filled before it.
    std::mt19937 random(seed);
    // Centres reach 20 pixels past the picture on each side, so some triangles cross its edges or
    // miss it.
    std::uniform_real_distribution<float> x(-20, kPreparedWidth + 20);
    std::uniform_real_distribution<float> y(-20, kPreparedHeight + 20);
    std::uniform_real_distribution<float> offset(-30, 30), depth(-90, -10);
    std::uniform_int_distribution<int> channel(0, 255);
    ScreenTriangle triangle;
    list.BeginTriangles();
    for (int i = 0; i < triangles; ++i) {
        const float cx = x(random), cy = y(random);
        for (int k = 0; k < 3; ++k) {
            // The language leaves open in which order these arguments draw from the generator, so
            // triangles may differ between compilers. The comparison is unaffected, as its
            // pictures all come from one build.
            triangle.vertices[k] = Vec3(cx + offset(random), cy + offset(random), depth(random));
            SetPacked(triangle.colors[k], 0xFF000000u |
                                              static_cast<std::uint32_t>(channel(random)) << 16 |
                                              static_cast<std::uint32_t>(channel(random)) << 8 |
                                              static_cast<std::uint32_t>(channel(random)));
        }
        list.DrawTriangle(&triangle);
    }
}

// Copies the picture row by row and takes only Width() pixels of each, so nothing a row may hold
// beyond that enters the comparison.
std::vector<std::uint32_t> PixelsOf(ListView& view) {
    const auto& plane = view.Buffer().Picture();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < plane.Height(); ++y)
        pixels.insert(pixels.end(), plane.Row(y), plane.Row(y) + plane.Width());
    return pixels;
}

// Resets depth along with colour; otherwise triangles drawn next would be tested against the
// depths of the earlier run.
void ClearPlanes(ListView& view) {
    view.Buffer().Picture().Fill(view.Buffer().Picture().Bounds(), ListView::kBackground);
    view.Buffer().Depth().Fill(view.Buffer().Depth().Bounds(), 1.0f);
}

// The steps run once for each thread count and are given that count for the cases that set it
// again or change it.
struct PreparationCase {
    std::string what;
    std::function<void(ListView& view, int threads)> steps;
};

const std::vector<PreparationCase>& PreparationCases() {
    static const std::vector<PreparationCase> cases = {
        {"filled and run",
         [](ListView& view, int) {
             auto list = view.NewList();
             FillPart(*list, 1);
             FillPart(*list, 2);
             list->End();
             EXPECT_EQ(list->Execute(), 0);
         }},
        {"run twice",
         [](ListView& view, int) {
             auto list = view.NewList();
             FillPart(*list, 3);
             list->End();
             EXPECT_EQ(list->Execute(), 0);
             // Wipes the first run's result, so a second run that drew nothing would leave a blank
             // picture and fail.
             ClearPlanes(view);
             EXPECT_EQ(list->Execute(), 0);
         }},
        {"the device's threads needed part way",
         [](ListView& view, int) {
             auto list = view.NewList();
             FillPart(*list, 4);
             // Gives the device's threads two empty parts of other work while the list is still
             // being filled.
             view.Buffer().Device()->RunParts(2, [](std::size_t) {});
             FillPart(*list, 5);
             list->End();
             EXPECT_EQ(list->Execute(), 0);
         }},
        {"another list begun part way",
         [](ListView& view, int) {
             auto first = view.NewList();
             FillPart(*first, 6);
             // The two lists are open at once and are ended and run in the reverse of the order
             // they were begun. That order is the same for every thread count, so overlaps resolve
             // alike.
             auto second = view.NewList();
             FillPart(*second, 7);
             FillPart(*first, 8);
             second->End();
             first->End();
             EXPECT_EQ(second->Execute(), 0);
             EXPECT_EQ(first->Execute(), 0);
         }},
        {"threads changed before the run",
         [](ListView& view, int threads) {
             auto list = view.NewList();
             FillPart(*list, 9);
             list->End();
             // Two threads become three and five become six, so the list runs with another count
             // than it was filled under. One stays one, to keep the reference picture
             // single-threaded.
             view.Buffer().Device()->SetThreadCount(threads == 1 ? 1 : threads + 1);
             EXPECT_EQ(list->Execute(), 0);
         }},
        {"run before its end, then whole",
         [](ListView& view, int) {
             auto list = view.NewList();
             FillPart(*list, 10);
             // Running a list that has not ended must succeed and still let it take more
             // triangles; the run after End() then draws over this one without a clear.
             EXPECT_EQ(list->Execute(), 0);
             FillPart(*list, 11);
             list->End();
             EXPECT_EQ(list->Execute(), 0);
         }},
        {"a list dropped part way",
         [](ListView& view, int) {
             auto dropped = view.NewList();
             FillPart(*dropped, 12);
             // Destroys a list that holds several nodes and was neither ended nor run, so only the
             // next list's triangles may show.
             dropped.reset();
             auto list = view.NewList();
             FillPart(*list, 13);
             list->End();
             EXPECT_EQ(list->Execute(), 0);
         }},
        {"a list of a few triangles run while another fills",
         [](ListView& view, int) {
             auto filling = view.NewList();
             FillPart(*filling, 16);
             auto few = view.NewList();
             // Thirty triangles stay far below the 341 of a node, so this list ends without having
             // filled one.
             FillPart(*few, 17, 30);
             few->End();
             EXPECT_EQ(few->Execute(), 0);
             FillPart(*filling, 18);
             filling->End();
             EXPECT_EQ(filling->Execute(), 0);
         }},
        {"the buffer made again part way",
         [](ListView& view, int threads) {
             auto list = view.NewList();
             FillPart(*list, 14);
             // The list was begun on the buffer as it was before this call. A failed assertion
             // leaves only this function; the comparison of pictures still follows.
             ASSERT_EQ(view.Buffer().Create(kPreparedWidth, kPreparedHeight, false, true), 1);
             // Thread count and planes are set again, so the case does not depend on whether they
             // carry over into the remade buffer. The device is also fetched anew and not kept
             // from before.
             view.Buffer().Device()->SetThreadCount(threads);
             ClearPlanes(view);
             FillPart(*list, 15);
             list->End();
             EXPECT_EQ(list->Execute(), 0);
         }},
    };
    return cases;
}

TEST(ListPreparation, EveryCaseDrawsWhatOneThreadDraws) {
    for (const PreparationCase& preparation : PreparationCases()) {
        std::vector<std::uint32_t> pictures[3];
        const int threadCounts[3] = {1, 2, 5};
        for (int i = 0; i < 3; ++i) {
            // A new view for each count, so no pixels, depths or thread settings pass from one run
            // to the next.
            ListView view(kPreparedWidth, kPreparedHeight);
            view.Buffer().Device()->SetThreadCount(threadCounts[i]);
            preparation.steps(view, threadCounts[i]);
            pictures[i] = PixelsOf(view);
        }
        // Three blank pictures would also be equal, so the reference must first be shown to hold
        // something.
        EXPECT_NE(pictures[0],
                  std::vector<std::uint32_t>(pictures[0].size(), ListView::kBackground))
            << preparation.what;
        EXPECT_EQ(pictures[1], pictures[0]) << preparation.what << ", 2 threads";
        EXPECT_EQ(pictures[2], pictures[0]) << preparation.what << ", 5 threads";
    }
}

} // namespace
