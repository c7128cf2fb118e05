// tests/data/render/Ground: a slab 600 units square and one unit thick as the ground (the
// example box scaled), a block 40 units on a side standing on it, a bulb whose shadows are
// traced, and a camera that stands somewhere else at each of five frames: above the ground with
// part of it behind the camera, beyond its edge, low across it, and looking down on the block
// from two sides. The frames vesk-render writes are judged against the test's own rays: each
// pixel's camera ray met with the slab and the block, and the ray from the ground to the bulb.
#include "IndependentReaders.h"
#include "RendererRun.h"

#include "TestSupport.h"
#include "foundation/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kGroundWidth = 320, kGroundHeight = 240;

// The camera's place and the direction it looks at each frame, as the choreography keys them.
struct CameraPlace {
    Vec3 position, aim;
};
const CameraPlace kPlaces[] = {
    {{0, 80, 150}, {0, 0, -1}},
    {{0, 80, 450}, {0, 0, -1}},
    {{200, 20, -250}, {-1, 0, 1}},
    {{100, 60, 100}, {-1, -0.4f, -1}},
    {{-150, 120, 250}, {0.6f, -0.5f, -1}},
};
const Vec3 kBulb(-60, 120, -40);

struct SceneBox {
    Vec3 low, high;
};
const SceneBox kGround{{-300, -1, -300}, {300, 0, 300}};
const SceneBox kBlock{{-20, 0, -20}, {20, 40, 20}};

// A camera of 50 mm looks 600 view units deep for the 320 from the picture's centre to its edge.
constexpr float kFocalDepth = 600, kHalfFrame = 320;

// Where the ray enters the box, as a distance along it; infinity when it misses.
float EnterBox(const Vec3& origin, const Vec3& direction, const SceneBox& box) {
    float enter = 0, leave = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z},
                d[3] = {direction.x, direction.y, direction.z};
    const float low[3] = {box.low.x, box.low.y, box.low.z};
    const float high[3] = {box.high.x, box.high.y, box.high.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0) {
            if (o[axis] < low[axis] || o[axis] > high[axis])
                return std::numeric_limits<float>::infinity();
            continue;
        }
        float a = (low[axis] - o[axis]) / d[axis], b = (high[axis] - o[axis]) / d[axis];
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    return enter <= leave ? enter : std::numeric_limits<float>::infinity();
}

// What the camera ray through a window point meets first.
enum class Seen : std::uint8_t { kNothing, kLitGround, kShadowedGround, kOther };

// What the test expects of a pixel, from the rays through the 4 x 4 window points one pixel
// around it and beyond.
enum class Expected { kUnsure, kBackground, kLitGround, kShadowedGround, kGround };

class CameraRays {
public:
    explicit CameraRays(const CameraPlace& place)
        : seen_((kGroundWidth + 3) * (kGroundHeight + 3)) {
        Vec3 forward = place.aim;
        forward.Normalize();
        Vec3 up = Vec3(0, 1, 0) - forward * forward.y;
        up.Normalize();
        const Vec3 right = forward.Cross(up);
        const float scale = (kGroundWidth / 2.0f) / kHalfFrame;
        for (int y = -1; y <= kGroundHeight + 1; ++y)
            for (int x = -1; x <= kGroundWidth + 1; ++x) {
                const Vec3 direction = forward * kFocalDepth +
                                       right * ((float(x) - kGroundWidth / 2.0f) / scale) +
                                       up * ((kGroundHeight / 2.0f - float(y)) / scale);
                At(x, y) = SeenAlong(place.position, direction);
            }
    }
    Expected PixelAt(int x, int y) const {
        int counts[4] = {0, 0, 0, 0};
        for (int j = -1; j <= 2; ++j)
            for (int i = -1; i <= 2; ++i)
                ++counts[static_cast<int>(At(x + i, y + j))];
        const int lit = counts[int(Seen::kLitGround)],
                  shadowed = counts[int(Seen::kShadowedGround)];
        if (counts[int(Seen::kNothing)] == 16)
            return Expected::kBackground;
        if (lit == 16)
            return Expected::kLitGround;
        if (shadowed == 16)
            return Expected::kShadowedGround;
        return lit + shadowed == 16 ? Expected::kGround : Expected::kUnsure;
    }

private:
    static Seen SeenAlong(const Vec3& origin, const Vec3& direction) {
        const float ground = EnterBox(origin, direction, kGround);
        const float block = EnterBox(origin, direction, kBlock);
        if (std::isinf(ground) && std::isinf(block))
            return Seen::kNothing;
        const Vec3 point = origin + direction * ground;
        if (block <= ground || point.y < -1e-3f)
            return Seen::kOther;
        return EnterBox(point, kBulb - point, kBlock) <= 1 ? Seen::kShadowedGround
                                                           : Seen::kLitGround;
    }
    Seen& At(int x, int y) { return seen_[std::size_t(y + 1) * (kGroundWidth + 3) + (x + 1)]; }
    Seen At(int x, int y) const { return seen_[std::size_t(y + 1) * (kGroundWidth + 3) + (x + 1)]; }

    std::vector<Seen> seen_;
};

// The sum of a pixel's red, green and blue bytes in a frame read by tgatoppm.
int Sum(const RgbPicture& picture, int x, int y) {
    const std::size_t at = (std::size_t(y) * picture.width + x) * 3;
    return static_cast<unsigned char>(picture.rgb[at]) +
           static_cast<unsigned char>(picture.rgb[at + 1]) +
           static_cast<unsigned char>(picture.rgb[at + 2]);
}

class GroundAndShadows : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Ground.prj", "Ground.cho"})
            WriteWholeFile(scratch_ / name,
                           ReadWholeFile(TestDataPath(std::string("render/Ground/") + name)));
        WriteWholeFile(scratch_ / "Box.mdl", ReadWholeFile(ExamplePath("Box.mdl")));
    }

    // Every frame of the project rendered with the options; empty when the run failed.
    std::vector<RgbPicture> Render(const std::string& name, std::vector<std::string> options) {
        options.insert(options.end(),
                       {"--width", std::to_string(kGroundWidth), "--height",
                        std::to_string(kGroundHeight), "--end", std::to_string(std::size(kPlaces)),
                        "--no-dither", "--output", (scratch_ / (name + ".tga")).string(),
                        (scratch_ / "Ground.prj").string()});
        const RendererResult result = RunRenderer(options);
        EXPECT_EQ(result.status, 0) << result.AllLines();
        std::vector<RgbPicture> frames;
        for (std::size_t frame = 1; frame <= std::size(kPlaces); ++frame) {
            RgbPicture picture =
                DecodeTargaWithTgatoppm(scratch_ / (name + std::to_string(frame) + ".tga"));
            EXPECT_TRUE(picture.width == kGroundWidth && picture.height == kGroundHeight) << frame;
            if (picture.width != kGroundWidth || picture.height != kGroundHeight)
                return {};
            frames.push_back(std::move(picture));
        }
        return frames;
    }

    ScratchFolder scratch_;
};

// The camera's background is black; the ground, lit or not, is not.
TEST_F(GroundAndShadows, TheGroundShowsWhereverTheCameraRaysMeetItAtEveryQuality) {
    for (const char* quality : {"final", "quick"}) {
        SCOPED_TRACE(quality);
        const std::vector<RgbPicture> frames = Render(quality, {"--quality", quality});
        ASSERT_EQ(frames.size(), std::size(kPlaces));
        for (std::size_t frame = 0; frame < frames.size(); ++frame) {
            const CameraRays rays(kPlaces[frame]);
            int ground = 0, wrong = 0;
            for (int y = 0; y < kGroundHeight; ++y)
                for (int x = 0; x < kGroundWidth; ++x) {
                    const Expected expected = rays.PixelAt(x, y);
                    const int sum = Sum(frames[frame], x, y);
                    bool right = true;
                    if (expected == Expected::kBackground)
                        right = sum == 0;
                    else if (expected != Expected::kUnsure)
                        ++ground, right = sum != 0;
                    if (!right && ++wrong <= 3)
                        ADD_FAILURE() << "frame " << frame + 1 << " pixel " << x << ", " << y
                                      << (sum ? " shows something beyond the ground"
                                              : " shows the background on the ground");
                }
            EXPECT_EQ(wrong, 0) << "frame " << frame + 1;
            EXPECT_GT(ground, kGroundWidth * kGroundHeight / 8) << "frame " << frame + 1;
        }
    }
}

// Whether a pixel lost a good part of its light: the bulb's share of the ground's light is most
// of it. A pixel beside a shadow's edge is sampled four times over, and may come out a few levels
// apart either way.
bool Dimmed(int with, int without) {
    return with * 10 < without * 9;
}

// Ground whose ray to the bulb misses the block is as bright with shadows as without; where
// the ray meets the block it is darker.
TEST_F(GroundAndShadows, OnlyGroundWhoseRayToTheBulbMeetsTheBlockIsShadowed) {
    const std::vector<RgbPicture> shadowed = Render("shadowed", {"--shadows"});
    const std::vector<RgbPicture> plain = Render("plain", {"--no-shadows"});
    ASSERT_EQ(shadowed.size(), std::size(kPlaces));
    ASSERT_EQ(plain.size(), std::size(kPlaces));
    int inShadow = 0;
    for (std::size_t frame = 0; frame < std::size(kPlaces); ++frame) {
        const CameraRays rays(kPlaces[frame]);
        int lit = 0, wrong = 0;
        for (int y = 0; y < kGroundHeight; ++y)
            for (int x = 0; x < kGroundWidth; ++x) {
                const Expected expected = rays.PixelAt(x, y);
                const int with = Sum(shadowed[frame], x, y), without = Sum(plain[frame], x, y);
                bool right = true;
                if (expected == Expected::kLitGround)
                    ++lit, right = !Dimmed(with, without);
                else if (expected == Expected::kShadowedGround)
                    ++inShadow, right = Dimmed(with, without);
                if (!right && ++wrong <= 3)
                    ADD_FAILURE() << "frame " << frame + 1 << " pixel " << x << ", " << y << ": "
                                  << with << " with shadows, " << without << " without";
            }
        EXPECT_EQ(wrong, 0) << "frame " << frame + 1;
        EXPECT_GT(lit, kGroundWidth * kGroundHeight / 8) << "frame " << frame + 1;
    }
    EXPECT_GT(inShadow, 2000);
}

} // namespace
