// A view's picture judged by what the engine says the view shows, through nothing the view draws
// with: a view can only pass when it shows the model where the model is.
//
// Contract. Where the view looks from and where its points lie come from outside the program
// under test (ExpectedView): the view kind the test chose, the angles, pan and zoom it typed
// (View Settings), the camera it picked, and the points' places as the saved file holds them,
// read by a separate `vesk --print` process or by the test itself. The program's own account of
// the view (apps/vesk/ViewCheckReport.h) gives only how it draws: its size, the colours of its
// markers and overlays, its draw mode, the handles that cover markers, the final renderer's
// picture of the same view and which points the renderer finds hidden, and, for an animated
// view whose pose the test does not know, the points, bones and glyphs as it poses them. The
// check
// - projects each point itself: the rotation from the view's angles (EulerRotationXZY), or the
//   camera's placement turned to look down its lens, then the perspective divide, pan, scale
//   and the middle of the view; the view's matrices, its points' screen positions and its
//   display lists are never read;
// - finds each point's marker wherever the marker's square and two pixels around it lie in the
//   view, outside the areas ignored, and the renderer does not hide the point: a pixel of the
//   point's colour, on no grid line, within the square around a centre at most 1 pixel from
//   where the point projects. Wires crossing a marker or a surface hiding part of it leave some
//   of it; a point cut away by the depth range, or drawn elsewhere, leaves none;
// - in a shaded view, holds the model's silhouette in the picture against the renderer's: the
//   two agree in every pixel but a 2-pixel band along their outlines. The picture's silhouette
//   is what is neither background nor a grid line (a line of one colour from one side of the
//   view to the other); pixels in the colours drawn over models (markers, wires, bones,
//   manipulators), the axes' corner (the lower left 60 x 60 pixels) and the areas ignored are
//   not judged. Lines a pixel wide lie within their own band and are not judged either;
// - finds each bone's joints: the joint's filled square, in one of the bone's colours over at
//   least half of it, about a centre at most 1 pixel from where the joint projects (a bone's
//   thin body passing there is not its joint);
// - finds each glyph of a placed camera or light: a pixel of its colour, on no grid line,
//   within its reach (as many pixels as the view's scale makes of it, and a pixel more) of
//   where its point projects.
// Joints and glyph points that fall outside the view or in ignored areas are not judged.
// Views through lights are not judged: a failure says so. Views that mark no point and are not
// shaded are judged by nothing, which the judgement's counts show.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"

#include <QImage>
#include <QRect>
#include <QRgb>

#include <map>
#include <optional>
#include <string>
#include <vector>

// How the program draws a view, from its report.
struct EngineViewFacts {
    struct MarkedPoint {
        int number = 0;
        // Where the program poses it: judged only where the test knows no place of its own.
        Vec3 world;
        QRgb colour = 0;
        // Whether the renderer finds no surface in front of it (always, unshaded).
        bool seen = true;
    };
    int width = 0, height = 0;
    bool shaded = false;
    int markerSize = 1;
    QRgb background = 0;
    // The colours a marker takes: a point's, a selected point's, in bones mode its bone's.
    std::vector<QRgb> markerColours;
    std::vector<QRgb> overlays;
    std::vector<QRect> ignored;
    // Empty without a rendered picture.
    std::string renderedFile;
    QRgb renderedBackground = 0;
    std::vector<MarkedPoint> points;
    // A bone the view draws, with a square of `size` on each joint in one of `colours`.
    struct DrawnBone {
        Vec3 pivot, end;
        int size = 0;
        std::vector<QRgb> colours;
    };
    std::vector<DrawnBone> bones;
    // A point a camera's or light's glyph passes within `reach` world units of, in `colour`.
    struct GlyphPoint {
        Vec3 world;
        float reach = 0;
        QRgb colour = 0;
    };
    std::vector<GlyphPoint> glyphs;
};

// What a view must show, known without the program under test.
struct ExpectedView {
    // The front, back, left, right, top and bottom views, the user's view (typed angles), a
    // camera's view; a light's, which the check does not know.
    static constexpr int kFront = 0;
    static constexpr int kBack = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;
    static constexpr int kTop = 4;
    static constexpr int kBottom = 5;
    static constexpr int kUser = 6;
    static constexpr int kCamera = 100;
    static constexpr int kLight = 200;
    int kind = 0;
    // The user's view's angles about x, z and y, in degrees, as typed.
    float angles[3] = {0, 0, 0};
    // A camera view's: the camera's placement in the world (rows of its matrix), its focal
    // length and whether it is perspective.
    Matrix34 camera = IdentityMatrix();
    float focalLength = 0;
    bool perspective = false;
    // The pan as typed, and the window pixels per unit: the typed zoom over 100, or the camera
    // frame's fit.
    float panX = 0, panY = 0;
    float scale = 1;
    // The points the view marks, by number, where the saved file has them (moved by what the
    // test typed since); without them, the points as the program poses them are judged.
    std::optional<std::map<int, Vec3>> points;

    // The same setting seen from view kind `seen`.
    ExpectedView From(int seen) const {
        ExpectedView view = *this;
        view.kind = seen;
        return view;
    }
};

// The points of model `model` as `vesk --print` prints them ("Model <model> point <n> = x y z").
std::map<int, Vec3> PrintedModelPoints(const std::string& printed, const std::string& model);
// The same points each moved by `offset`.
std::map<int, Vec3> MovedPoints(std::map<int, Vec3> points, const Vec3& offset);

// The facts of one view from its report; nullopt (with what was wrong in `error`) when a line
// cannot be read.
std::optional<EngineViewFacts> ParseViewCheckReport(const std::string& text, std::string& error);

// Where a world point lies in a view of that size, in pixels; nullopt at or behind a perspective
// view's eye, or in a view the check does not know.
std::optional<QPointF> ProjectByEngine(const ExpectedView& expected, int width, int height,
                                       const Vec3& world);

struct EngineViewJudgement {
    // Each a sentence naming what is wrong and where.
    std::vector<std::string> failures;
    int markersFound = 0;
    // Bone joints and glyph points found where the engine has them.
    int jointsFound = 0;
    int glyphsFound = 0;
    bool silhouetteJudged = false;
    // Magenta where the picture's and the renderer's silhouettes disagree outside the band, the
    // points whose markers were missing ringed in yellow, over a dimmed copy of the picture.
    QImage difference;
};

// Judges `shown`, the view's client area as it is on the screen, by `expected` and the program's
// `facts`; the rectangles `ignored` (view coordinates) are not judged, beside those the facts
// name.
EngineViewJudgement JudgeViewByEngine(const QImage& shown, const EngineViewFacts& facts,
                                      const ExpectedView& expected,
                                      const std::vector<QRect>& ignored = {});

// Whether `shown` marks a point at `world`, a place the caller worked out for itself: a marker
// in one of the colours `facts` marks points in, about where `expected` projects `world`, as
// JudgeViewByEngine finds markers (the manipulators' handles of `facts` cover what lies under
// them).
bool MarkerAtPlace(const QImage& shown, const EngineViewFacts& facts, const ExpectedView& expected,
                   const Vec3& world);
// Whether `shown` draws a joint of one of the bones of `facts` at `world`, a place the caller
// worked out for itself: the bone's filled square, in one of its colours, about where
// `expected` projects `world`, as JudgeViewByEngine finds joints.
bool JointAtPlace(const QImage& shown, const EngineViewFacts& facts, const ExpectedView& expected,
                  const Vec3& world);
