// What the tests of models drawn in views need: display lists that record each primitive with
// its colour, and a private scene holding a figure of the example box in a parallel front view.
#pragma once

#include "SceneTestSupport.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"

#include <memory>
#include <vector>

// Lets a test check which primitives were asked of a display list instead of comparing pixels.
// InstalledPrimitiveDriver makes itself the application's driver, the lists it hands out append to
// one shared DrawnLog, and the test reads that log back by kind. BoxSceneTest supplies the scene,
// the figure and the view, but installs no driver, so a test that wants a log must create one
// before it draws.
enum class DrawnKind { Line, Spline, Chord, Mark, LitBox, FilledRect };

struct DrawnPrimitive {
    DrawnKind kind;
    std::uint32_t color; // 0xAARRGGBB
    // Set for Spline and Chord entries and null for the other kinds; the log only points at it and
    // never frees it.
    ControlPoint* point = nullptr;
    bool flag = false;
    // A line's two ends; a mark keeps its position in a, and a filled rectangle keeps its depth in
    // a.z.
    Vec3 a{0, 0, 0}, b{0, 0, 0};
    int rect[4] = {0, 0, 0, 0};
};

struct DrawnLog {
    // Counts lists constructed, while executed counts Execute calls, so a test can tell a list
    // that was made from one that was run.
    int lists = 0;
    int executed = 0;
    std::vector<DrawnPrimitive> primitives;

    int Count(DrawnKind kind) const {
        int n = 0;
        for (const DrawnPrimitive& p : primitives)
            n += p.kind == kind;
        return n;
    }
    // Returns copies in drawing order, so the result stays valid when the log grows or is cleared.
    std::vector<DrawnPrimitive> Of(DrawnKind kind) const {
        std::vector<DrawnPrimitive> found;
        for (const DrawnPrimitive& p : primitives) {
            if (p.kind == kind)
                found.push_back(p);
        }
        return found;
    }
};

inline void ExpectDrawnPointNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Holds the log by reference, so the log has to outlive the list.
class PrimitiveRecordingList : public RecordingDisplayList {
public:
    PrimitiveRecordingList(RenderInfo* view, DrawnLog& log)
        : RecordingDisplayList(view), log_(log) {
        ++log_.lists;
    }
    // The colour is state: it applies to the primitives added after this call, except marks, which
    // bring their own colour.
    void SetColor(const GAObjectRef* color) override { color_ = PackedColorOf(color); }
    void DrawLine(Vec3 a, Vec3 b) override { Add({DrawnKind::Line, color_, nullptr, false, a, b}); }
    void DrawSplineSegment(ControlPoint* point, bool flag) override {
        Add({DrawnKind::Spline, color_, point, flag});
    }
    void DrawSegmentChord(ControlPoint* point) override { Add({DrawnKind::Chord, color_, point}); }
    void DrawControlPointMarker(const Vec3* at, const GAObjectRef* color) override {
        Add({DrawnKind::Mark, PackedColorOf(color), nullptr, false, *at});
    }
    // The box's geometry is not recorded, so a test can check only how many boxes were drawn and
    // in what colour.
    int DrawLitBox(const Vec3*, const float*) override {
        Add({DrawnKind::LitBox, color_});
        return 1;
    }
    void DrawFilledRect(int left, int top, int right, int bottom, float z) override {
        DrawnPrimitive p{DrawnKind::FilledRect, color_, nullptr, false, Vec3(0, 0, z)};
        p.rect[0] = left, p.rect[1] = top, p.rect[2] = right, p.rect[3] = bottom;
        Add(p);
    }
    int Execute() override {
        ++log_.executed;
        return 0;
    }

private:
    void Add(const DrawnPrimitive& p) { log_.primitives.push_back(p); }
    DrawnLog& log_;
    // A primitive added before the first SetColor is logged with colour 0.
    std::uint32_t color_ = 0;
};

// The application's driver for the life of the object, its lists recording into a log; with
// `lists` false it has no lists to give.
class InstalledPrimitiveDriver {
public:
    explicit InstalledPrimitiveDriver(bool lists = true)
        : driver_(lists), previous_(GetApp().Driver) {
        driver_.ResetDefaults();
        driver_.Initialize();
        GetApp().Driver = &driver_;
    }
    // Runs before driver_ is destroyed, so the application is not left pointing at a dead driver.
    ~InstalledPrimitiveDriver() { GetApp().Driver = previous_; }
    DrawnLog& Log() { return driver_.log; }

private:
    class Driver : public D3DGADriver {
    public:
        explicit Driver(bool lists) : D3DGADriver(MakeSoftwareDisplay()), lists_(lists) {}
        DisplayList* NewDisplayList(RenderInfo* view, int) override {
            // Lists made by one driver share its log, so counts add up over successive draws.
            return lists_ ? new PrimitiveRecordingList(view, log) : nullptr;
        }
        DrawnLog log;

    private:
        bool lists_;
    };
    Driver driver_;
    GADriver* previous_;
};

// The example box (segments Base and Lid, Lid below Base) placed in a private scene.
class BoxSceneTest : public ModelFileTest {
protected:
    static constexpr int kViewSize = 200;

    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        // A fatal failure here skips the test body but TearDown still runs, which is why the
        // pointers below start as null.
        ASSERT_TRUE(scene_);
        model_ = Load(WriteScratch("Box.mdl", ReadWholeFile(ExamplePath("Box.mdl").string())));
        ASSERT_TRUE(model_);
        figure_ = Place(0);
        // The cast gives null if the bone is missing or is no Segment, so a changed example box
        // fails here and not inside a test.
        base_ = dynamic_cast<Segment*>(figure_->FirstChildBone());
        ASSERT_TRUE(base_);
        lid_ = dynamic_cast<Segment*>(base_->FirstChildBone());
        ASSERT_TRUE(lid_);
        SetUpParallelView(view_, kViewSize, 10);
        view_.sceneRoot = scene_;
    }
    void TearDown() override {
        delete scene_;
        ModelFileTest::TearDown();
    }

    // A figure of the box placed `offset` along x.
    Figure* Place(float offset) {
        Figure* figure = Figure::FigureFromCache(model_, scene_, true);
        figure->restMatrix.row[0].w = offset;
        return figure;
    }
    // Evaluates the scene and places its bones for the view, drawing nothing.
    void Prepare() {
        // In a helper, ASSERT returns from the helper alone; the calling test carries on after a
        // failure.
        ASSERT_EQ(view_.RenderScene(nullptr, 1, RenderKind::kNearSelection), kRenderDrawn);
    }
    static std::vector<ControlPoint*> PointsOf(const Segment& segment) {
        std::vector<ControlPoint*> points;
        // Follows the order of the cache's list, so an index into the result is a position in that
        // list; the points still belong to the model.
        for (ListNode* node = segment.GetSegmentCache()->controlPoints; node; node = node->next)
            points.push_back(node->item);
        return points;
    }

    Chor* scene_ = nullptr;
    FigureCache* model_ = nullptr;
    Figure* figure_ = nullptr;
    Segment* base_ = nullptr;
    Segment* lid_ = nullptr;
    ModelRenderInfo view_;
};
