// The engine's account of a view read, its points projected and its picture judged.
#include "EngineViewCheck.h"

#include "foundation/ViewProjection.h"

#include <QPainter>

#include <algorithm>
#include <cstdint>

#include <cmath>
#include <sstream>

namespace {

// A (about x), B (about z), C (about y) of the front, back, left, right, top and bottom views:
// the front looks down -z, the back from behind, the left view from the model's left (-x), the
// right view from its right, the top view down -y and the bottom view up.
constexpr float kFixedViewAngles[6][3] = {{0, 0, 0},   {0, 0, 180}, {0, 0, 90},
                                          {0, 0, -90}, {90, 0, 0},  {-90, 0, 0}};
// Where a perspective view's near plane lies, and its focal factor per unit of focal length.
constexpr float kFocalFactorPerLength = -12;
// The silhouettes may disagree this far from either outline.
constexpr int kOutlineBand = 2;
// The axes drawn in the lower left corner.
constexpr int kAxesCorner = 60;

QRgb ReadRgb(std::istringstream& in) {
    int r = 0, g = 0, b = 0;
    in >> r >> g >> b;
    return qRgb(r, g, b);
}

std::string Describe(const Vec3& p) {
    std::ostringstream text;
    text << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return text.str();
}

// What the picture shows at a pixel, as far as the silhouette goes.
enum class Seen : std::uint8_t { kOutside, kInside, kUnknown };

// The pixels of one picture as rows of words; the judging runs in unoptimised test programs, so
// it reads rows directly.
class Rows {
public:
    explicit Rows(const QImage& picture)
        : picture_(picture.convertToFormat(QImage::Format_RGB32)), width_(picture_.width()),
          height_(picture_.height()) {}
    QRgb At(int x, int y) const {
        return reinterpret_cast<const QRgb*>(picture_.constScanLine(y))[x] & 0xffffff;
    }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    QImage picture_;
    int width_, height_;
};

// The lines of one colour that cross the view from one side to the other: the grid's.
class GridLines {
public:
    GridLines(const Rows& picture, QRgb background)
        : rowLine_(picture.Height(), kNoLine), columnLine_(picture.Width(), kNoLine) {
        const int width = picture.Width(), height = picture.Height();
        for (int y = 0; y < height; ++y)
            if (picture.At(0, y) == picture.At(width - 1, y) && picture.At(0, y) != background)
                rowLine_[y] = picture.At(0, y);
        for (int x = 0; x < width; ++x)
            if (picture.At(x, 0) == picture.At(x, height - 1) && picture.At(x, 0) != background)
                columnLine_[x] = picture.At(x, 0);
    }
    // Whether a line of that colour runs along the pixel's row or column.
    bool On(int x, int y, QRgb colour) const {
        return rowLine_[y] == colour || columnLine_[x] == colour;
    }
    bool OnRow(int y, QRgb colour) const { return rowLine_[y] == colour; }

private:
    static constexpr QRgb kNoLine = 0xff000000u;
    std::vector<QRgb> rowLine_, columnLine_;
};

// Each pixel of the picture classed: the model's where it is neither background nor a grid
// line, unknown in the colours drawn over models, the axes' corner and the areas ignored.
std::vector<Seen> ClassifyPicture(const Rows& picture, const GridLines& grid,
                                  const EngineViewFacts& facts, const std::vector<QRect>& ignored) {
    const int width = picture.Width(), height = picture.Height();
    const QRgb background = facts.background & 0xffffff;
    auto model = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const QRgb colour = picture.At(x, y);
        return colour != background && !grid.On(x, y, colour);
    };
    std::vector<QRgb> overlays;
    for (QRgb overlay : facts.overlays)
        overlays.push_back(overlay & 0xffffff);
    std::vector<Seen> seen(static_cast<std::size_t>(width) * height, Seen::kInside);
    for (int y = 0; y < height; ++y) {
        Seen* row = seen.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const QRgb colour = picture.At(x, y);
            if (colour == background) {
                row[x] = Seen::kOutside;
            } else if (grid.On(x, y, colour)) {
                // A surface of the grid's colour where a grid line passes behind it.
                const bool across = grid.OnRow(y, colour) ? model(x, y - 1) && model(x, y + 1)
                                                          : model(x - 1, y) && model(x + 1, y);
                row[x] = across ? Seen::kUnknown : Seen::kOutside;
            } else if (std::find(overlays.begin(), overlays.end(), colour) != overlays.end()) {
                row[x] = Seen::kUnknown;
            }
        }
    }
    std::vector<QRect> unjudged = ignored;
    unjudged.emplace_back(0, height - kAxesCorner, kAxesCorner, kAxesCorner);
    for (const QRect& area : unjudged) {
        const QRect clipped = area & QRect(0, 0, width, height);
        for (int y = clipped.top(); y <= clipped.bottom(); ++y)
            for (int x = clipped.left(); x <= clipped.right(); ++x)
                seen[static_cast<std::size_t>(y) * width + x] = Seen::kUnknown;
    }
    return seen;
}

// 1 for the pixels within `band` of a pixel of the mask whose 4-neighbour differs from it.
std::vector<std::uint8_t> NearOutline(const std::vector<std::uint8_t>& mask, int width, int height,
                                      int band) {
    const std::uint8_t* m = mask.data();
    std::vector<std::uint8_t> outline(mask.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const std::uint8_t value = m[i];
            outline[i] = (x > 0 && m[i - 1] != value) || (x + 1 < width && m[i + 1] != value) ||
                         (y > 0 && m[i - width] != value) ||
                         (y + 1 < height && m[i + width] != value);
        }
    // Grown by the band along the rows, then along the columns.
    std::vector<std::uint8_t> across(mask.size(), 0), near(mask.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (outline[static_cast<std::size_t>(y) * width + x])
                for (int nx = std::max(0, x - band); nx <= std::min(width - 1, x + band); ++nx)
                    across[static_cast<std::size_t>(y) * width + nx] = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (across[static_cast<std::size_t>(y) * width + x])
                for (int ny = std::max(0, y - band); ny <= std::min(height - 1, y + band); ++ny)
                    near[static_cast<std::size_t>(ny) * width + x] = 1;
    return near;
}

// Whether a pixel in the marker's colour, and on no grid line, lies in the marker's square
// around a centre at most a pixel from `centre`: a marker crossed by wires or half behind a
// surface still shows some of its pixels there, a point cut away by the depth range none.
bool MarkerNear(const Rows& picture, const GridLines& grid, QPoint centre, int size, QRgb colour) {
    const int reach = size + 1;
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
            if (picture.At(x, y) == (colour & 0xffffff) && !grid.On(x, y, colour & 0xffffff))
                return true;
    return false;
}

// Whether a filled square of `size` pixels about a centre at most a pixel from `centre` shows
// in `colour` over at least half of it: a bone's joint, which the thin lines of a bone drawn
// elsewhere do not make.
bool SquareNear(const Rows& picture, QPoint centre, int size, QRgb colour) {
    const int side = 2 * size + 1;
    for (int cy = centre.y() - 1; cy <= centre.y() + 1; ++cy)
        for (int cx = centre.x() - 1; cx <= centre.x() + 1; ++cx) {
            int filled = 0;
            for (int y = cy - size; y <= cy + size; ++y)
                for (int x = cx - size; x <= cx + size; ++x)
                    filled += picture.At(x, y) == (colour & 0xffffff);
            if (2 * filled >= side * side)
                return true;
        }
    return false;
}

void JudgeSilhouette(const QImage& shown, const EngineViewFacts& facts,
                     const std::vector<QRect>& ignored, EngineViewJudgement& judgement) {
    const QImage renderedPicture(QString::fromStdString(facts.renderedFile));
    if (renderedPicture.size() != shown.size()) {
        judgement.failures.push_back("the renderer's picture " + facts.renderedFile +
                                     " is missing or not the view's size");
        return;
    }
    judgement.silhouetteJudged = true;
    const Rows picture(shown), rendered(renderedPicture);
    const int width = picture.Width(), height = picture.Height();
    const GridLines grid(picture, facts.background & 0xffffff);
    const std::vector<Seen> seen = ClassifyPicture(picture, grid, facts, ignored);
    std::vector<std::uint8_t> inPicture(seen.size()), inRendered(seen.size());
    const QRgb renderedBackground = facts.renderedBackground & 0xffffff;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            inPicture[i] = seen[i] == Seen::kInside;
            inRendered[i] = rendered.At(x, y) != renderedBackground;
        }
    const std::vector<std::uint8_t> nearPicture =
        NearOutline(inPicture, width, height, kOutlineBand);
    const std::vector<std::uint8_t> nearRendered =
        NearOutline(inRendered, width, height, kOutlineBand);
    int missing = 0, extra = 0;
    QRect where;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (seen[i] == Seen::kUnknown || inPicture[i] == inRendered[i] || nearPicture[i] ||
                nearRendered[i])
                continue;
            (inRendered[i] ? missing : extra) += 1;
            where |= QRect(x, y, 1, 1);
            judgement.difference.setPixel(x, y, qRgb(255, 0, 255));
        }
    if (missing + extra == 0)
        return;
    std::ostringstream text;
    text << "the silhouette differs from the renderer's in " << missing
         << " pixels the renderer covers and " << extra << " it leaves empty, within (" << where.x()
         << ", " << where.y() << ") " << where.width() << "x" << where.height();
    judgement.failures.push_back(text.str());
}

// A point whose marker is looked for, in any of its colours.
struct JudgedPoint {
    int number = 0;
    Vec3 world;
    std::vector<QRgb> colours;
};

// The points the test expects where it expects them, each in the colour the program gives its
// marker (any marker's colour for a point the program does not draw), but those the renderer
// finds hidden; without an expectation, the points where the program poses them.
std::vector<JudgedPoint> JudgedPoints(const EngineViewFacts& facts, const ExpectedView& expected) {
    std::vector<JudgedPoint> judged;
    if (!expected.points) {
        for (const EngineViewFacts::MarkedPoint& point : facts.points)
            if (point.seen)
                judged.push_back({point.number, point.world, {point.colour}});
        return judged;
    }
    for (const auto& [number, world] : *expected.points) {
        const auto drawn = std::find_if(
            facts.points.begin(), facts.points.end(),
            [&](const EngineViewFacts::MarkedPoint& point) { return point.number == number; });
        if (drawn == facts.points.end())
            judged.push_back({number, world, facts.markerColours});
        else if (drawn->seen)
            judged.push_back({number, world, {drawn->colour}});
    }
    return judged;
}

} // namespace

std::optional<EngineViewFacts> ParseViewCheckReport(const std::string& text, std::string& error) {
    EngineViewFacts facts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "size") {
            in >> facts.width >> facts.height;
        } else if (key == "shaded") {
            int shaded = 0;
            in >> shaded;
            facts.shaded = shaded != 0;
        } else if (key == "marker") {
            in >> facts.markerSize;
        } else if (key == "background") {
            facts.background = ReadRgb(in);
        } else if (key == "pointcolour") {
            facts.markerColours.push_back(ReadRgb(in));
        } else if (key == "overlay") {
            facts.overlays.push_back(ReadRgb(in));
        } else if (key == "ignore") {
            int x = 0, y = 0, w = 0, h = 0;
            in >> x >> y >> w >> h;
            facts.ignored.emplace_back(x, y, w, h);
        } else if (key == "rendered") {
            in >> facts.renderedFile;
            facts.renderedBackground = ReadRgb(in);
        } else if (key == "point") {
            EngineViewFacts::MarkedPoint point;
            in >> point.number >> point.world.x >> point.world.y >> point.world.z;
            point.colour = ReadRgb(in);
            int seen = 1;
            in >> seen;
            point.seen = seen != 0;
            facts.points.push_back(point);
        } else if (key == "bone") {
            EngineViewFacts::DrawnBone bone;
            in >> bone.pivot.x >> bone.pivot.y >> bone.pivot.z >> bone.end.x >> bone.end.y >>
                bone.end.z >> bone.size;
            std::vector<int> bytes;
            for (int byte = 0; in >> byte;)
                bytes.push_back(byte);
            // The colours end the line.
            in.clear();
            for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
                bone.colours.push_back(qRgb(bytes[i], bytes[i + 1], bytes[i + 2]));
            if (bone.colours.empty() || bytes.size() % 3 != 0)
                in.setstate(std::ios::failbit);
            facts.bones.push_back(bone);
        } else if (key == "glyph") {
            EngineViewFacts::GlyphPoint glyph;
            in >> glyph.world.x >> glyph.world.y >> glyph.world.z >> glyph.reach;
            glyph.colour = ReadRgb(in);
            facts.glyphs.push_back(glyph);
        } else {
            error = "unknown line \"" + line + "\"";
            return std::nullopt;
        }
        if (in.fail()) {
            error = "unreadable line \"" + line + "\"";
            return std::nullopt;
        }
    }
    return facts;
}

std::map<int, Vec3> PrintedModelPoints(const std::string& printed, const std::string& model) {
    std::map<int, Vec3> points;
    const std::string start = "Model " + model + " point ";
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(start, 0) != 0)
            continue;
        std::istringstream in(line.substr(start.size()));
        int number = 0;
        std::string equals;
        Vec3 at;
        if (in >> number >> equals >> at.x >> at.y >> at.z && equals == "=")
            points[number] = at;
    }
    return points;
}

std::map<int, Vec3> MovedPoints(std::map<int, Vec3> points, const Vec3& offset) {
    for (auto& [number, at] : points)
        at = at + offset;
    return points;
}

std::optional<QPointF> ProjectByEngine(const ExpectedView& expected, int width, int height,
                                       const Vec3& world) {
    Matrix34 worldToView;
    float focalFactor = 0;
    if (expected.kind >= 0 && expected.kind < ExpectedView::kUser) {
        const float* angles = kFixedViewAngles[expected.kind];
        worldToView = EulerRotationXZY(angles[0], angles[1], angles[2]);
    } else if (expected.kind == ExpectedView::kUser) {
        worldToView = EulerRotationXZY(expected.angles[0], expected.angles[1], expected.angles[2]);
    } else if (expected.kind == ExpectedView::kCamera) {
        // A camera looks along its own +z, a view down -z: turned half round its y axis.
        const Matrix34 flip(Vec4(-1, 0, 0, 0), Vec4(0, 1, 0, 0), Vec4(0, 0, -1, 0));
        worldToView = MultiplyMatrix(expected.camera, flip).InverseRigid();
        if (expected.perspective)
            focalFactor = kFocalFactorPerLength * expected.focalLength;
    } else {
        return std::nullopt;
    }
    const Vec3 view = worldToView.TransformPoint(world);
    float x = view.x, y = view.y;
    if (focalFactor != 0) {
        if (view.z > kEyePlaneZ)
            return std::nullopt;
        x /= view.z / focalFactor;
        y /= view.z / focalFactor;
    }
    // The view's origin lies in the middle of its client area, rounded up.
    const float centreX = static_cast<float>((width + 1) / 2);
    const float centreY = static_cast<float>((height + 1) / 2);
    return QPointF((x + expected.panX) * expected.scale + centreX,
                   centreY - (y + expected.panY) * expected.scale);
}

EngineViewJudgement JudgeViewByEngine(const QImage& shown, const EngineViewFacts& facts,
                                      const ExpectedView& expected,
                                      const std::vector<QRect>& ignored) {
    EngineViewJudgement judgement;
    const QImage picture = shown.convertToFormat(QImage::Format_RGB32);
    judgement.difference = picture;
    {
        QPainter dim(&judgement.difference);
        dim.fillRect(judgement.difference.rect(), QColor(0, 0, 0, 160));
    }
    if (picture.width() != facts.width || picture.height() != facts.height) {
        std::ostringstream text;
        text << "the picture is " << picture.width() << "x" << picture.height() << ", the view "
             << facts.width << "x" << facts.height;
        judgement.failures.push_back(text.str());
        return judgement;
    }
    const auto project = [&](const Vec3& world) {
        return ProjectByEngine(expected, facts.width, facts.height, world);
    };
    if ((expected.kind < 0 || expected.kind > ExpectedView::kUser) &&
        expected.kind != ExpectedView::kCamera) {
        judgement.failures.push_back("the check does not know the viewpoint of view kind " +
                                     std::to_string(expected.kind));
        return judgement;
    }
    std::vector<QRect> skipped = ignored;
    skipped.insert(skipped.end(), facts.ignored.begin(), facts.ignored.end());

    const Rows rows(picture);
    const GridLines grid(rows, facts.background & 0xffffff);
    const int reach = facts.markerSize + 2;
    const QRect inside = picture.rect().adjusted(reach, reach, -reach, -reach);
    QPainter ring(&judgement.difference);
    ring.setPen(QColor(255, 255, 0));
    for (const JudgedPoint& point : JudgedPoints(facts, expected)) {
        const std::optional<QPointF> at = project(point.world);
        if (!at)
            continue;
        // The marker is placed at the whole pixels below its point.
        const QPoint pixel(static_cast<int>(std::floor(at->x())),
                           static_cast<int>(std::floor(at->y())));
        bool covered = !inside.contains(pixel);
        for (const QRect& area : skipped)
            covered = covered || area.adjusted(-reach, -reach, reach, reach).contains(pixel);
        if (covered)
            continue;
        bool found = false;
        for (QRgb colour : point.colours)
            found = found || MarkerNear(rows, grid, pixel, facts.markerSize, colour);
        if (found) {
            ++judgement.markersFound;
            continue;
        }
        ring.drawEllipse(QPointF(pixel), 6, 6);
        std::ostringstream text;
        text << "no marker of point " << point.number << " at " << Describe(point.world)
             << " near (" << pixel.x() << ", " << pixel.y() << ")";
        judgement.failures.push_back(text.str());
    }
    // Whether a point projects into the view outside the areas ignored, where a mark `reach`
    // pixels about it can be seen whole.
    auto judged = [&](const std::optional<QPointF>& at, int reach, QPoint& pixel) {
        if (!at)
            return false;
        pixel =
            QPoint(static_cast<int>(std::floor(at->x())), static_cast<int>(std::floor(at->y())));
        if (!picture.rect().adjusted(reach, reach, -reach, -reach).contains(pixel))
            return false;
        for (const QRect& area : skipped)
            if (area.adjusted(-reach, -reach, reach, reach).contains(pixel))
                return false;
        return true;
    };
    for (const EngineViewFacts::DrawnBone& bone : facts.bones)
        for (const Vec3& joint : {bone.pivot, bone.end}) {
            QPoint pixel;
            if (!judged(project(joint), bone.size + 2, pixel))
                continue;
            bool found = false;
            for (QRgb colour : bone.colours)
                found = found || SquareNear(rows, pixel, bone.size, colour);
            if (found) {
                ++judgement.jointsFound;
                continue;
            }
            ring.drawEllipse(QPointF(pixel), 6, 6);
            judgement.failures.push_back("no joint of the bone at " + Describe(joint) + " near (" +
                                         std::to_string(pixel.x()) + ", " +
                                         std::to_string(pixel.y()) + ")");
        }
    for (const EngineViewFacts::GlyphPoint& glyph : facts.glyphs) {
        const std::optional<QPointF> at = project(glyph.world);
        // The reach in pixels: the farthest that a step of it along a world axis projects.
        float pixels = 0;
        for (const Vec3& step :
             {Vec3(glyph.reach, 0, 0), Vec3(0, glyph.reach, 0), Vec3(0, 0, glyph.reach)})
            if (const std::optional<QPointF> beside = project(glyph.world + step); at && beside)
                pixels = std::max(pixels, static_cast<float>(std::hypot(beside->x() - at->x(),
                                                                        beside->y() - at->y())));
        const int reach = static_cast<int>(std::ceil(pixels));
        QPoint pixel;
        if (!judged(at, reach + 2, pixel))
            continue;
        if (MarkerNear(rows, grid, pixel, reach, glyph.colour)) {
            ++judgement.glyphsFound;
            continue;
        }
        ring.drawEllipse(QPointF(pixel), reach + 6, reach + 6);
        judgement.failures.push_back("no glyph of a camera or light passes within " +
                                     std::to_string(reach + 1) + " pixels of (" +
                                     std::to_string(pixel.x()) + ", " + std::to_string(pixel.y()) +
                                     "), where the engine has its point " + Describe(glyph.world));
    }
    ring.end();
    if (facts.shaded && !facts.renderedFile.empty())
        JudgeSilhouette(picture, facts, skipped, judgement);
    else if (facts.shaded)
        judgement.failures.push_back("a shaded view without the renderer's picture");
    return judgement;
}

namespace {

// The facts with none of the marks the program reported left to judge: no silhouette, points or
// glyphs; the bones stay for a caller to place.
EngineViewFacts WithoutReportedMarks(const EngineViewFacts& facts) {
    EngineViewFacts alone = facts;
    alone.shaded = false;
    alone.renderedFile.clear();
    alone.points.clear();
    alone.glyphs.clear();
    return alone;
}

} // namespace

bool MarkerAtPlace(const QImage& shown, const EngineViewFacts& facts, const ExpectedView& expected,
                   const Vec3& world) {
    EngineViewFacts alone = WithoutReportedMarks(facts);
    alone.bones.clear();
    // A point the view's report does not name is sought in every colour a marker takes.
    ExpectedView placed = expected;
    placed.points = std::map<int, Vec3>{{-1, world}};
    return JudgeViewByEngine(shown, alone, placed).markersFound == 1;
}

bool JointAtPlace(const QImage& shown, const EngineViewFacts& facts, const ExpectedView& expected,
                  const Vec3& world) {
    EngineViewFacts alone = WithoutReportedMarks(facts);
    // Each bone's square and colours, at the place.
    for (EngineViewFacts::DrawnBone& bone : alone.bones)
        bone.pivot = bone.end = world;
    ExpectedView placed = expected;
    placed.points = std::map<int, Vec3>{};
    return JudgeViewByEngine(shown, alone, placed).jointsFound > 0;
}
