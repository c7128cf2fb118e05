// A flat ground thousands of times wider than the camera is high, and a crate on a thin slab
// seen from below, rendered by vesk-render through tables of cameras that the choreography keys
// frame by frame. Each picture is judged against the test's own geometry: the camera rays met
// with the ground, and the ground's edges cut at the near plane and projected.
#include "IndependentReaders.h"
#include "RendererRun.h"

#include "TestSupport.h"
#include "foundation/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kNearWidth = 160, kNearHeight = 120;
// Nothing nearer than this along the camera's axis is drawn.
constexpr float kNearDepth = 0.99f;
// A 50 mm camera looks 600 view units deep for the 320 from the picture's centre to its edge;
// the depth goes with the focal length.
constexpr float kDepthPerFocal = 12, kNearHalfFrame = 320;
constexpr float kRadiansPerDegree = 3.14159265f / 180;

// A camera at the height above the ground's centre, looking along -z, pitched down by degrees.
struct GroundCamera {
    float height, pitch, focal;
};

// The ground is a patch of this many times the camera's height each way from its centre.
constexpr float kGroundReaches[] = {2000, 30000};

std::vector<GroundCamera> GroundCameras() {
    std::vector<GroundCamera> cameras;
    for (float height : {0.01f, 0.1f, 1.5f, 10.0f, 100.0f})
        for (float pitch : {0.0f, 30.0f, 60.0f, 90.0f})
            for (float focal : {25.0f, 50.0f, 100.0f})
                cameras.push_back({height * kNearDepth, pitch, focal});
    return cameras;
}

// The camera's axes in the world.
struct CameraAxes {
    Vec3 eye, forward, up, right;
    float focalDepth;
};

CameraAxes AxesOf(const Vec3& eye, const Vec3& aim, float focal) {
    CameraAxes axes;
    axes.eye = eye;
    axes.forward = aim;
    axes.forward.Normalize();
    // Straight up or down the picture's top looks along -z, as a pitch from level turns it.
    const Vec3 level = std::fabs(axes.forward.y) > 0.9999f ? Vec3(0, 0, -1) : Vec3(0, 1, 0);
    axes.up = level - axes.forward * axes.forward.Dot(level);
    axes.up.Normalize();
    axes.right = axes.forward.Cross(axes.up);
    axes.focalDepth = kDepthPerFocal * focal;
    return axes;
}

Vec3 AimOf(const GroundCamera& camera) {
    const float pitch = camera.pitch * kRadiansPerDegree;
    return {0, -std::sin(pitch), -std::cos(pitch)};
}

// Pixels per view unit at the focal depth.
constexpr float kNearScale = (kNearWidth / 2.0f) / kNearHalfFrame;

Vec3 RayThrough(const CameraAxes& axes, float x, float y) {
    return axes.forward * axes.focalDepth + axes.right * ((x - kNearWidth / 2.0f) / kNearScale) +
           axes.up * ((kNearHeight / 2.0f - y) / kNearScale);
}

// What a pixel must show, from the rays through the 4 x 4 window points one pixel around it and
// beyond: ground where they all meet the ground past the near plane, background where none
// meets it at all.
enum class GroundPixel { kUnsure, kGround, kBackground };

GroundPixel ExpectedGround(const CameraAxes& axes, float reach, int x, int y) {
    int ground = 0, none = 0;
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) {
            const Vec3 direction = RayThrough(axes, float(x + i), float(y + j));
            const float along = direction.y < 0 ? -axes.eye.y / direction.y : -1;
            const Vec3 hit = axes.eye + direction * along;
            const bool onGround = along > 0 && std::fabs(hit.x) < reach && std::fabs(hit.z) < reach;
            if (!onGround)
                ++none;
            // A little past the near plane, for the sliver at the eye that is never drawn.
            else if ((hit - axes.eye).Dot(axes.forward) > kNearDepth * 1.02f)
                ++ground;
        }
    return ground == 16 ? GroundPixel::kGround
                        : (none == 16 ? GroundPixel::kBackground : GroundPixel::kUnsure);
}

// ---- the files vesk-render reads

struct KeyedItem {
    std::string name;
    std::vector<float> values;
};

// The channel of a placed object over frames 1 to `frames`.
std::string ChannelOf(const std::string& header, const std::string& name, int frames,
                      const std::vector<KeyedItem>& items) {
    std::ostringstream out;
    out.precision(9);
    out << "[CHORACTION]\n[" << header
        << "]\nBoneDirection=0 0 1\nRollDirection=0 1 0\nParentBoneDir=0 0 0\n"
           "ParentRollDir=0 0 0\nStopChain=FALSE\nRange=1 "
        << frames << "\nName=" << name << "\n";
    for (const KeyedItem& item : items) {
        out << "[CHANNELITEM]\nName=" << item.name << "\n[SPLINE]\nCPs=" << item.values.size()
            << "\n";
        for (std::size_t i = 0; i < item.values.size(); ++i)
            out << "8388608\n" << i + 1 << " " << item.values[i] << "\n";
        out << "[ENDSPLINE]\n[ENDCHANNELITEM]\n";
    }
    out << "[END" << header << "]\n[ENDCHORACTION]\n";
    return out.str();
}

std::string FigureOf(const std::string& name, const std::string& model, int frames,
                     const std::vector<KeyedItem>& items) {
    return "[FIGURESHORTCUT]\nName=" + name + "\nShortcutTo=" + model +
           "\nCastShadows=TRUE\nReceiveShadows=TRUE\n" +
           ChannelOf("CHORCHANNEL", name, frames, items) + "[ENDFIGURESHORTCUT]\n";
}

std::string CameraOf(int frames, const std::vector<KeyedItem>& items) {
    return "[CAMERASHORTCUT]\nName=Shortcut to Camera1\nShortcutTo=Camera1\n" +
           ChannelOf("CAMERACHORCHANNEL", "Shortcut to Camera1", frames, items) +
           "[ENDCAMERASHORTCUT]\n";
}

constexpr const char* kNearProject = "[PROJECT]\n[MATERIALS]\n[ENDMATERIALS]\n[OBJECTS]\n"
                                     "[CAMERA]\nName=Camera1\nType=PERSPECTIVE\n"
                                     "BackgroundColor=0 0 0 0\nFocalLength=50\nPivot=0 0 0\n"
                                     "End=0 0 100\nRollHandle=0 40 0\n[ENDCAMERA]\n"
                                     "[ENDOBJECTS]\n[ACTIONS]\n[ENDACTIONS]\n"
                                     "[CHOR]\nName=Near.cho\n[ENDCHOR]\n[ENDPROJECT]\n";

// One flat square patch, two units wide on y = 0 round the origin, grey-white.
constexpr const char* kUnitGround =
    "[FIGUREFILE]\nDiffuseColor=1 1 1\nAmbiance=0.2\nGreatestCPID=8\n[MESH]\nVersion=1\n"
    "Splines=4\nCPs=2\n1 0 1\n-1 0 -1\n0\n0\n1 0 2\n1 0 -1\n0\n0\n"
    "CPs=2\n1 0 3\n-1 0 1\n0\n0\n1 0 4\n1 0 1\n0\n0\n"
    "CPs=2\n1 1 5\n1\n0\n0\n1 1 6\n3\n0\n0\nCPs=2\n1 1 7\n2\n0\n0\n1 1 8\n4\n0\n0\n"
    "[ENDMESH]\n[ENDFIGUREFILE]\n";

// The keys of cameras at eyes looking along aims, frame by frame.
std::vector<KeyedItem> CameraKeys(const std::vector<Vec3>& eyes, const std::vector<Vec3>& aims,
                                  const std::vector<float>& focals) {
    std::vector<KeyedItem> items = {{"X-Translate", {}}, {"Y-Translate", {}}, {"Z-Translate", {}},
                                    {"X-Orient", {}},    {"Y-Orient", {}},    {"Z-Orient", {}},
                                    {"Focal Length", {}}};
    for (std::size_t i = 0; i < eyes.size(); ++i) {
        const float values[] = {eyes[i].x,       eyes[i].y,       eyes[i].z, aims[i].x * 100,
                                aims[i].y * 100, aims[i].z * 100, focals[i]};
        for (std::size_t k = 0; k < items.size(); ++k)
            items[k].values.push_back(values[k]);
    }
    return items;
}

// The sum of a pixel's red, green and blue bytes.
int PixelSum(const RgbPicture& picture, int x, int y) {
    const std::size_t at = (std::size_t(y) * picture.width + x) * 3;
    return static_cast<unsigned char>(picture.rgb[at]) +
           static_cast<unsigned char>(picture.rgb[at + 1]) +
           static_cast<unsigned char>(picture.rgb[at + 2]);
}

class NearGround : public ::testing::Test {
protected:
    // Every frame of the choreography rendered at the quality; empty when the run failed.
    std::vector<RgbPicture> RenderFrames(const std::string& chor, int frames,
                                         const std::string& quality) {
        WriteWholeFile(scratch_ / "Near.prj", kNearProject);
        WriteWholeFile(scratch_ / "Near.cho", chor);
        const std::string name = "near" + quality;
        const RendererResult result = RunRenderer(
            {"--width", std::to_string(kNearWidth), "--height", std::to_string(kNearHeight),
             "--end", std::to_string(frames), "--quality", quality, "--no-dither", "--no-shadows",
             "--output", (scratch_ / (name + ".tga")).string(), (scratch_ / "Near.prj").string()});
        EXPECT_EQ(result.status, 0) << result.AllLines();
        std::vector<RgbPicture> pictures;
        for (int frame = 1; frame <= frames; ++frame) {
            RgbPicture picture =
                DecodeTargaWithTgatoppm(scratch_ / (name + std::to_string(frame) + ".tga"));
            if (picture.width != kNearWidth || picture.height != kNearHeight) {
                ADD_FAILURE() << "frame " << frame << " unreadable";
                return {};
            }
            pictures.push_back(std::move(picture));
        }
        return pictures;
    }

    // The ground table: every camera over the ground of each reach, frame after frame.
    struct GroundFrame {
        CameraAxes axes;
        float reach;
        std::string label;
    };
    std::vector<GroundFrame> WriteGroundFiles(std::string& chor) {
        WriteWholeFile(scratch_ / "Ground.mdl", kUnitGround);
        std::vector<GroundFrame> frames;
        std::vector<Vec3> eyes, aims;
        std::vector<float> focals, scales;
        for (float reach : kGroundReaches)
            for (const GroundCamera& camera : GroundCameras()) {
                const Vec3 eye(0, camera.height, 0);
                eyes.push_back(eye);
                aims.push_back(AimOf(camera));
                focals.push_back(camera.focal);
                scales.push_back(reach * camera.height * 100);
                std::ostringstream label;
                label << "height " << camera.height << ", pitch " << camera.pitch << ", focal "
                      << camera.focal << ", reach " << reach << " heights";
                frames.push_back(
                    {AxesOf(eye, AimOf(camera), camera.focal), reach * camera.height, label.str()});
            }
        const int count = static_cast<int>(frames.size());
        chor = "[CHORFILE]\nFrames=" + std::to_string(count) + "\n" +
               FigureOf("Ground", "Ground.mdl", count, {{"X-Scale", scales}, {"Z-Scale", scales}}) +
               CameraOf(count, CameraKeys(eyes, aims, focals)) + "[ENDCHORFILE]\n";
        return frames;
    }

    ScratchFolder scratch_;
};

TEST_F(NearGround, EveryPixelWhoseRaysMeetTheGroundShowsItAtFinalAndQuickQuality) {
    std::string chor;
    const std::vector<GroundFrame> frames = WriteGroundFiles(chor);
    for (const char* quality : {"final", "quick"}) {
        SCOPED_TRACE(quality);
        const std::vector<RgbPicture> pictures =
            RenderFrames(chor, static_cast<int>(frames.size()), quality);
        ASSERT_EQ(pictures.size(), frames.size());
        int wrongFrames = 0;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            int lost = 0, stray = 0, ground = 0;
            for (int y = 0; y < kNearHeight; ++y)
                for (int x = 0; x < kNearWidth; ++x) {
                    const GroundPixel expected =
                        ExpectedGround(frames[f].axes, frames[f].reach, x, y);
                    const bool drawn = PixelSum(pictures[f], x, y) != 0;
                    if (expected == GroundPixel::kGround)
                        ++ground, lost += !drawn;
                    else if (expected == GroundPixel::kBackground)
                        stray += drawn;
                }
            if ((lost || stray) && ++wrongFrames <= 5)
                ADD_FAILURE() << "frame " << f + 1 << " (" << frames[f].label << "): " << lost
                              << " of " << ground << " ground pixels show the background, " << stray
                              << " pixels off the ground are drawn";
        }
        EXPECT_EQ(wrongFrames, 0);
    }
}

// ---- the wireframe

// In double: an edge from behind the eye reaches millions of pixels off the picture.
double DistanceToSegment(double x, double y, const std::array<double, 4>& e) {
    const double dx = e[2] - e[0], dy = e[3] - e[1];
    const double length = dx * dx + dy * dy;
    const double t =
        std::clamp(length > 0 ? ((x - e[0]) * dx + (y - e[1]) * dy) / length : 0, 0.0, 1.0);
    return std::hypot(x - (e[0] + t * dx), y - (e[1] + t * dy));
}

// The ground's four edges cut at the near plane and projected to the window, as segments
// {ax, ay, bx, by}; an edge wholly nearer than the plane gives none.
std::vector<std::array<double, 4>> VisibleEdges(const CameraAxes& axes, float reach) {
    const Vec3 corners[4] = {
        {-reach, 0, -reach}, {reach, 0, -reach}, {reach, 0, reach}, {-reach, 0, reach}};
    std::vector<std::array<double, 4>> edges;
    for (int k = 0; k < 4; ++k) {
        Vec3 a = corners[k] - axes.eye, b = corners[(k + 1) % 4] - axes.eye;
        float da = a.Dot(axes.forward), db = b.Dot(axes.forward);
        if (da < kNearDepth && db < kNearDepth)
            continue;
        if (da < kNearDepth)
            a = b + (a - b) * ((db - kNearDepth) / (db - da)), da = kNearDepth;
        else if (db < kNearDepth)
            b = a + (b - a) * ((da - kNearDepth) / (da - db)), db = kNearDepth;
        auto window = [&](const Vec3& v, float depth, double& x, double& y) {
            const double scale = double(kNearScale) * axes.focalDepth / depth;
            x = kNearWidth / 2.0 + scale * v.Dot(axes.right);
            y = kNearHeight / 2.0 - scale * v.Dot(axes.up);
        };
        std::array<double, 4> edge;
        window(a, da, edge[0], edge[1]);
        window(b, db, edge[2], edge[3]);
        edges.push_back(edge);
    }
    return edges;
}

TEST_F(NearGround, TheWireframeDrawsOnlyTheEdgesInFrontOfTheEye) {
    std::string chor;
    const std::vector<GroundFrame> frames = WriteGroundFiles(chor);
    const std::vector<RgbPicture> pictures =
        RenderFrames(chor, static_cast<int>(frames.size()), "wireframe");
    ASSERT_EQ(pictures.size(), frames.size());
    int wrongFrames = 0, lit = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const auto edges = VisibleEdges(frames[f].axes, frames[f].reach);
        int astray = 0;
        std::string first;
        for (int y = 0; y < kNearHeight; ++y)
            for (int x = 0; x < kNearWidth; ++x) {
                if (PixelSum(pictures[f], x, y) == 0)
                    continue;
                ++lit;
                const bool nearAnEdge = std::any_of(edges.begin(), edges.end(), [&](auto& e) {
                    return DistanceToSegment(x, y, e) <= 2;
                });
                if (!nearAnEdge && astray++ == 0)
                    first = std::to_string(x) + ", " + std::to_string(y);
            }
        if (astray && ++wrongFrames <= 5)
            ADD_FAILURE() << "frame " << f + 1 << " (" << frames[f].label << "): " << astray
                          << " lit pixels lie off every edge in front of the eye, first at "
                          << first;
    }
    EXPECT_EQ(wrongFrames, 0);
    // The level cameras over the nearer edge see the far edge on the horizon.
    EXPECT_GT(lit, 0);
}

// ---- a crate on a thin slab, seen from below

TEST_F(NearGround, ASlabHidesTheCrateOnItFromBelowInTheQuickPicture) {
    const std::string box = ReadWholeFile(ExamplePath("Box.mdl"));
    WriteWholeFile(scratch_ / "Box.mdl", box);
    std::string crate = box;
    const std::size_t diffuse = crate.find("DiffuseColor=1 1 1");
    ASSERT_NE(diffuse, std::string::npos);
    crate.replace(diffuse, 18, "DiffuseColor=1 0 0");
    WriteWholeFile(scratch_ / "Crate.mdl", crate);

    // The example box is 10 units on a side: the slab 10000 x 0.1 x 10000 with its top at
    // y = 0, the crate 200 units on a side standing on it 2000 units ahead.
    const Vec3 crateCentre(0, 100, -1900);
    const std::vector<Vec3> eyes = {
        {0, -2, -1500}, {0, -30, -1500}, {150, -5, -1700}, {0, -0.5f, -1000}, {-400, -60, -2300}};
    std::vector<Vec3> aims;
    for (const Vec3& eye : eyes) {
        // Aimed at the crate's bottom, where its edge meets the slab.
        Vec3 aim = Vec3(crateCentre.x, 0, crateCentre.z) - eye;
        aim.Normalize();
        aims.push_back(aim);
    }
    const std::vector<float> focals(eyes.size(), 50);
    const int frames = static_cast<int>(eyes.size());
    const std::string chor = "[CHORFILE]\nFrames=" + std::to_string(frames) + "\n" +
                             FigureOf("Slab", "Box.mdl", frames,
                                      {{"X-Translate", {-5000}},
                                       {"Y-Translate", {-0.1f}},
                                       {"Z-Translate", {-5000}},
                                       {"X-Scale", {100000}},
                                       {"Y-Scale", {1}},
                                       {"Z-Scale", {100000}}}) +
                             FigureOf("Crate", "Crate.mdl", frames,
                                      {{"X-Translate", {-100}},
                                       {"Z-Translate", {-2000}},
                                       {"X-Scale", {2000}},
                                       {"Y-Scale", {2000}},
                                       {"Z-Scale", {2000}}}) +
                             CameraOf(frames, CameraKeys(eyes, aims, focals)) + "[ENDCHORFILE]\n";
    const std::vector<RgbPicture> pictures = RenderFrames(chor, frames, "quick");
    ASSERT_EQ(static_cast<int>(pictures.size()), frames);
    for (int f = 0; f < frames; ++f) {
        int red = 0, slab = 0;
        for (int y = 0; y < kNearHeight; ++y)
            for (int x = 0; x < kNearWidth; ++x) {
                const std::size_t at = (std::size_t(y) * kNearWidth + x) * 3;
                const int r = static_cast<unsigned char>(pictures[f].rgb[at]),
                          g = static_cast<unsigned char>(pictures[f].rgb[at + 1]),
                          b = static_cast<unsigned char>(pictures[f].rgb[at + 2]);
                red += r > 2 * (g + b) + 20;
                slab += r + g + b != 0;
            }
        EXPECT_EQ(red, 0) << "frame " << f + 1;
        // The slab fills the part of the picture above its horizon, the crate's foot in the
        // middle of it.
        EXPECT_GT(slab, kNearWidth * kNearHeight / 3) << "frame " << f + 1;
    }
}

} // namespace
