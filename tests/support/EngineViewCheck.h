// A view's picture judged by what the engine says the view shows, through nothing the view draws
// with: a view can only pass when it shows the model where the model is.
//
// Contract. The facts come from the program's own account of the view (apps/vesk/
// ViewCheckReport.h): the view's kind, angles, camera, pan, scale and centre as the view holds
// them, the world positions of the points it marks as the engine poses them, and, when shaded,
// the final renderer's picture of the same view. The check
// - projects each marked point itself: the rotation from the view's angles (EulerRotationXZY),
//   or the camera's placement turned to look down its lens, then the perspective divide, pan,
//   scale and centre; the view's matrices, its points' screen positions and its display lists
//   are never read;
// - finds each point's marker wherever the marker's square and two pixels around it lie in the
//   view, outside the areas ignored, and the renderer sees the point over at least half of that
//   square (a shaded view hides what lies behind the surface): a pixel of the point's colour, on
//   no grid line, within the square around a centre at most 1 pixel from where the point
//   projects. Wires crossing a marker or a surface hiding part of it leave some of it; a point
//   cut away by the depth range, or drawn elsewhere, leaves none;
// - in a shaded view, holds the model's silhouette in the picture against the renderer's: the
//   two agree in every pixel but a 2-pixel band along their outlines. The picture's silhouette
//   is what is neither background nor a grid line (a line of one colour from one side of the
//   view to the other); pixels in the colours drawn over models (markers, wires, bones,
//   manipulators), the axes' corner (the lower left 60 x 60 pixels) and the areas ignored are
//   not judged. Lines a pixel wide lie within their own band and are not judged either;
// - finds each bone's joints where the engine poses them: the joint's filled square, in one of
//   the bone's colours over at least half of it, about a centre at most 1 pixel from where the
//   joint projects (a bone's thin body passing there is not its joint);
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

#include <optional>
#include <string>
#include <vector>

struct EngineViewFacts {
    struct MarkedPoint {
        Vec3 world;
        QRgb colour = 0;
        bool seen = true;
    };
    int width = 0, height = 0;
    int centreX = 0, centreY = 0;
    int kind = 0;
    float angles[3] = {0, 0, 0};
    // A camera view's: the camera's world matrix, its focal length, whether it is perspective.
    std::optional<Matrix34> camera;
    float focalLength = 0;
    bool perspective = false;
    float panX = 0, panY = 0;
    float horizontalScale = 1, verticalScale = 1;
    bool shaded = false;
    int markerSize = 1;
    QRgb background = 0;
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

// The facts of one view from its report; nullopt (with what was wrong in `error`) when a line
// cannot be read.
std::optional<EngineViewFacts> ParseViewCheckReport(const std::string& text, std::string& error);

// Where a world point lies in the view's window, in pixels; nullopt at or behind a perspective
// view's eye, or in a view the check does not know.
std::optional<QPointF> ProjectByEngine(const EngineViewFacts& facts, const Vec3& world);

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

// Judges `shown`, the view's client area as it is on the screen, by `facts`; the rectangles
// `ignored` (view coordinates) are not judged, beside those the facts name.
EngineViewJudgement JudgeViewByEngine(const QImage& shown, const EngineViewFacts& facts,
                                      const std::vector<QRect>& ignored = {});

// Whether `shown` marks a point at `world`, a place the caller worked out for itself: a marker
// in one of the colours `facts` marks its points in, about where `facts` projects `world`, as
// JudgeViewByEngine finds markers (the manipulators' handles of `facts` cover what lies under
// them).
bool MarkerAtPlace(const QImage& shown, const EngineViewFacts& facts, const Vec3& world);
