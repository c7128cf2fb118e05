// The near-ground scenes of vesk-render's tests and the views' tests: a flat ground thousands of
// times wider than the camera is high, seen by a table of cameras that a choreography keys frame
// by frame, and the test's own projection of what they see.
#pragma once

#include "foundation/Vector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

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

inline std::vector<GroundCamera> GroundCameras() {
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

inline CameraAxes AxesOf(const Vec3& eye, const Vec3& aim, float focal) {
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

inline Vec3 AimOf(const GroundCamera& camera) {
    const float pitch = camera.pitch * kRadiansPerDegree;
    return {0, -std::sin(pitch), -std::cos(pitch)};
}

// Pixels per view unit at the focal depth.
constexpr float kNearScale = (kNearWidth / 2.0f) / kNearHalfFrame;

// ---- the files vesk-render reads

struct KeyedItem {
    std::string name;
    std::vector<float> values;
};

// The channel of a placed object over frames 1 to `frames`.
inline std::string ChannelOf(const std::string& header, const std::string& name, int frames,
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

inline std::string FigureOf(const std::string& name, const std::string& model, int frames,
                            const std::vector<KeyedItem>& items) {
    return "[FIGURESHORTCUT]\nName=" + name + "\nShortcutTo=" + model +
           "\nCastShadows=TRUE\nReceiveShadows=TRUE\n" +
           ChannelOf("CHORCHANNEL", name, frames, items) + "[ENDFIGURESHORTCUT]\n";
}

inline std::string CameraOf(int frames, const std::vector<KeyedItem>& items) {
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
inline std::vector<KeyedItem> CameraKeys(const std::vector<Vec3>& eyes,
                                         const std::vector<Vec3>& aims,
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

// In double: an edge from behind the eye reaches millions of pixels off the picture.
inline double DistanceToSegment(double x, double y, const std::array<double, 4>& e) {
    const double dx = e[2] - e[0], dy = e[3] - e[1];
    const double length = dx * dx + dy * dy;
    const double t =
        std::clamp(length > 0 ? ((x - e[0]) * dx + (y - e[1]) * dy) / length : 0, 0.0, 1.0);
    return std::hypot(x - (e[0] + t * dx), y - (e[1] + t * dy));
}

// The ground's four edges cut at the near plane and projected to the window, as segments
// {ax, ay, bx, by}; an edge wholly nearer than the plane gives none.
inline std::vector<std::array<double, 4>> VisibleEdges(const CameraAxes& axes, float reach) {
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

// The ground table: every camera over the ground of each reach, frame after frame, and the
// choreography that keys them (its ground is Ground.mdl, kUnitGround scaled).
struct GroundFrame {
    CameraAxes axes;
    float reach;
    std::string label;
};

inline std::vector<GroundFrame> GroundTable(std::string& chor) {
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
