// Segments drawn into a view's display list pass by pass: settings, colours, marks and the
// pieces that a moving segment takes over; the edit spline; the depth range of the view.
#include "ModelDrawingTestSupport.h"
#include "ModelViewPreferenceScope.h"

#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "model/BoneCache.h"
#include "model/EditSplineSeam.h"
#include "model/FigureCache.h"
#include "render/TessellationContext.h"
#include "render/interactive/WireBox.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr std::uint32_t kSegmentOverride = 0; // the walk's usual draw flag is 1; 0 and 1 alike

// Answers yes to the shadow pass question from the first draw on, so that a segment can be drawn
// under that condition without any shadow being rendered.
class ShadowPassView : public ModelRenderInfo {
public:
    bool IsShadowPass() const override { return true; }
};

// Puts a draw mode into its bit field of boneFlags, to be or-ed with kBoneWireframe and
// kBoneShaded. The owner's scriptFlags keep the mode shifted by one instead, so the case that
// needs it there writes its own shift.
std::uint32_t BoneDrawMode(int mode) {
    return static_cast<std::uint32_t>(mode) << kBoneDrawModeShift;
}

// Points of the segment that head their stack (those that carry marks).
int StackHeads(const std::vector<ControlPoint*>& points) {
    // A stack of points shares one place and gets one mark, so three visible points stacked
    // together count once, through the one without a stackPrev.
    int n = 0;
    for (ControlPoint* point : points)
        n += !point->stackPrev && !(point->flags & CP_HIDDEN);
    return n;
}

// Points of the segment from which a piece starts.
int PieceStarts(const std::vector<ControlPoint*>& points) {
    // A piece runs from a point to its next one and needs both ends visible. An open run of four
    // visible points counts 3, as the last has no next; with its second point hidden it counts 1,
    // the piece from the third to the fourth.
    int n = 0;
    for (ControlPoint* point : points)
        n += !(point->flags & CP_HIDDEN) && point->next && !(point->next->flags & CP_HIDDEN);
    return n;
}

// The current point that AnswerEditPoint hands out. The query is a free function and cannot see a
// fixture's members, so the test leaves its choice here; null stands for no current point.
ControlPoint* EditPointForTest = nullptr;
ControlPoint* AnswerEditPoint() {
    return EditPointForTest;
}

} // namespace

// Draws single segments of the box model directly, without the scene walk, and counts what reaches
// the recording lists. The driver and the host are members, so they exist before SetUp runs and
// last until after TearDown.
class SegmentDrawing : public BoxSceneTest {
protected:
    int DrawBase(RenderKind pass, int modeOverride = kSegmentOverride) {
        return Draw(*base_, pass, modeOverride);
    }
    // Draws one segment for one pass and answers what Segment::Draw answered. The log loses its
    // primitives but keeps its list and execute counts, which lets a test compare log_().lists
    // across several draws. AfterDraw follows whatever the answer was, standing in for the walk
    // that calls Draw elsewhere.
    int Draw(Segment& segment, RenderKind pass, int modeOverride = kSegmentOverride) {
        TessellationContext context(view_);
        log_().primitives.clear();
        int answer = segment.Draw(context, modeOverride, pass);
        segment.AfterDraw();
        return answer;
    }
    DrawnLog& log_() { return driver_.Log(); }

    InstalledPrimitiveDriver driver_;
    TestRenderHost host_;
};

TEST_F(SegmentDrawing, SettingsDecideBoxesSplinesChordsAndMarks) {
    // The figure has to be the one being edited: without this flag no marks are drawn and the rows
    // that expect them would fail.
    figure_->scriptFlags |= kScriptCurrent;
    Prepare();
    const std::vector<ControlPoint*> points = PointsOf(*base_);
    // The expected counts come from the model's own points, so they follow the model if it
    // changes. The two asserts below keep them above zero; otherwise a segment that drew nothing
    // would match.
    const int pieces = PieceStarts(points), heads = StackHeads(points);
    ASSERT_GT(pieces, 0);
    ASSERT_GT(heads, 0);

    struct Case {
        const char* name;
        int viewMode;
        std::uint32_t boneFlags;
        std::uint32_t viewFlags;
        int modeOverride;
        int pass;
        int litBoxes, boxLines, splines, chords, marks;
        // The flag expected on the recorded splines: set when the view's own shading applies.
        bool shadedSteps;
        // The placed model's own settings, which override its bones'; none when 0.
        std::uint32_t ownerSettings = 0;
    };
    const std::uint32_t curved = BoneDrawMode(kDrawModeCurved);
    const std::uint32_t bound = BoneDrawMode(kDrawModeBound);
    const std::uint32_t vector = BoneDrawMode(kDrawModeVector);
    // A bound segment is drawn as its box: the 12 lines are the box's edges, and no splines or
    // marks come with them, although the figure is being edited. The lit box appears when
    // kBoneShaded is set too. With wireframe off, marks remain in modeling mode for pass 0 alone.
    // Vector mode replaces each spline by a chord, except in modeling mode, which draws curves
    // whatever the bone asks for.
    const Case cases[] = {
        {"bound and shaded", kViewModeMuscle, bound | kBoneShaded | kBoneWireframe, 0, 0, 0, 1, 12,
         0, 0, 0, false},
        {"override 2 forces bound", kViewModeMuscle, curved | kBoneWireframe, 0, 2, 0, 0, 12, 0, 0,
         0, false},
        {"wireframe off, pass 1", kViewModeModeling, curved, 0, 0, 1, 0, 0, 0, 0, 0, false},
        {"wireframe off, pass 2", kViewModeModeling, curved, 0, 0, 2, 0, 0, 0, 0, 0, false},
        {"wireframe off, muscle mode", kViewModeMuscle, curved, 0, 0, 0, 0, 0, 0, 0, 0, false},
        {"wireframe off, modeling marks only", kViewModeModeling, curved, 0, 0, 0, 0, 0, 0, 0,
         heads, false},
        {"wireframe on, modeling", kViewModeModeling, curved | kBoneWireframe, 0, 0, 0, 0, 0,
         pieces, 0, heads, false},
        {"the view's shading decides steps", kViewModeModeling, curved | kBoneWireframe,
         kRenderShaded | kRenderWireframe, 0, 0, 0, 0, pieces, 0, heads, true},
        {"the view's wireframe wins", kViewModeMuscle, curved, kRenderWireframe, 0, 0, 0, 0, pieces,
         0, heads, false},
        {"vector mode draws chords", kViewModeMuscle, vector | kBoneWireframe, 0, 0, 0, 0, 0, 0,
         pieces, heads, false},
        {"modeling always curves", kViewModeModeling, vector | kBoneWireframe, 0, 0, 0, 0, 0,
         pieces, 0, heads, false},
        {"the owner's settings win", kViewModeMuscle, curved | kBoneWireframe, 0, 0, 0, 0, 12, 0, 0,
         0, false, kScriptOverridesDrawing | (kDrawModeBound << 1) | kScriptWireframe},
    };
    SegmentCache& definition = *base_->GetSegmentCache();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_.viewMode.SetMode(c.viewMode);
        definition.boneFlags = c.boneFlags;
        // Assigned rather than or-ed, so that the owner settings of one row do not reach the next.
        // The view's two drawing flags are cleared below for the same reason.
        figure_->scriptFlags = kScriptCurrent | c.ownerSettings;
        view_.ClearFlags(kRenderShaded | kRenderWireframe);
        view_.SetFlags(c.viewFlags);
        EXPECT_EQ(DrawBase(static_cast<RenderKind>(c.pass), c.modeOverride), 0);
        const DrawnLog& log = log_();
        EXPECT_EQ(log.Count(DrawnKind::LitBox), c.litBoxes);
        EXPECT_EQ(log.Count(DrawnKind::Line), c.boxLines);
        EXPECT_EQ(log.Count(DrawnKind::Spline), c.splines);
        EXPECT_EQ(log.Count(DrawnKind::Chord), c.chords);
        EXPECT_EQ(log.Count(DrawnKind::Mark), c.marks);
        // Checks nothing in the rows that expect no splines; the spline count above covers those.
        for (const DrawnPrimitive& spline : log.Of(DrawnKind::Spline))
            EXPECT_EQ(spline.flag, c.shadedSteps);
    }
}

// The shape of a piece depends on more than its two ends: the point before it and the point after
// it count as well. Whatever has one of these on the moving segment must be missing from the still
// pass and turn up in the moving segment's own pass, so that the two passes together leave no gap.
TEST_F(SegmentDrawing, PiecesTouchingAMovingSegmentWaitForItsOwnPass) {
    figure_->scriptFlags |= kScriptCurrent;
    view_.viewMode.SetMode(kViewModeModeling);
    Prepare();
    lid_->state |= kBoneStateMoving;
    // A point names the shared definition of its segment, not the placed bone, hence the
    // comparison with lid_->definition. Null counts as not moving, so neighbours can be passed
    // without a check.
    auto moving = [&](ControlPoint* point) { return point && point->segment == lid_->definition; };

    ASSERT_EQ(DrawBase(RenderKind::kStill), 0);
    std::set<ControlPoint*> still;
    // In an open run A, B, C, D with D on the lid, the piece from B to C has to wait, as B's next
    // but one is D. The piece from A to B may be drawn, since it reaches no further than C.
    for (const DrawnPrimitive& piece : log_().Of(DrawnKind::Spline)) {
        still.insert(piece.point);
        EXPECT_FALSE(moving(piece.point->next) || moving(piece.point->next->next) ||
                     moving(piece.point->prev));
    }
    // The pieces of the base that the still pass left out: points that have a next one but started
    // no recorded spline. The assert after the loop makes sure that there is something for the lid
    // to take over.
    std::vector<ControlPoint*> left;
    for (ControlPoint* point : PointsOf(*base_)) {
        if (point->next && !still.count(point))
            left.push_back(point);
    }
    ASSERT_FALSE(left.empty());

    // The lid is drawn here, yet the recorded pieces may start at points of the base; the points
    // in left all belong to it.
    ASSERT_EQ(Draw(*lid_, RenderKind::kMoving), 0);
    std::set<ControlPoint*> moved;
    for (const DrawnPrimitive& piece : log_().Of(DrawnKind::Spline))
        moved.insert(piece.point);
    for (ControlPoint* point : left)
        EXPECT_TRUE(moved.count(point)) << "the piece from CP " << point->cpid;
    // Pass 2 draws nothing but what moves with the lid.
    for (ControlPoint* point : moved)
        EXPECT_TRUE(moving(point) || moving(point->next) || moving(point->prev) ||
                    (point->next && moving(point->next->next)));
}

TEST_F(SegmentDrawing, MarksShowTheSelectionAndTheObjectBeingEdited) {
    figure_->scriptFlags |= kScriptCurrent;
    view_.viewMode.SetMode(kViewModeModeling);
    Prepare();
    std::vector<ControlPoint*> heads;
    for (ControlPoint* point : PointsOf(*base_)) {
        if (!point->stackPrev)
            heads.push_back(point);
    }
    ControlPoint* selected = heads.front();
    selected->flags |= CP_IN_LIST;
    // Taken by value, since GetScreenPosition answers with a pointer and the place is compared
    // after several more draws.
    const Vec3 selectedAt = *selected->GetScreenPosition(view_);
    // Counts the marks with exactly this place and colour. A count rather than a yes or no also
    // shows a mark drawn twice.
    auto marksAt = [&](const Vec3& at, std::uint32_t color) {
        int n = 0;
        for (const DrawnPrimitive& mark : log_().Of(DrawnKind::Mark))
            n += mark.a.x == at.x && mark.a.y == at.y && mark.color == color;
        return n;
    };
    const std::uint32_t points = SchemePacked(SchemeColor::ControlPoints);
    const std::uint32_t chosen = SchemePacked(SchemeColor::SelectedControlPoints);

    ASSERT_EQ(DrawBase(RenderKind::kWhole), 0);
    EXPECT_EQ(marksAt(selectedAt, chosen), 1);
    // One mark for each stack: the selected point changes its colour and does not get an
    // additional mark.
    EXPECT_EQ(log_().Count(DrawnKind::Mark), static_cast<int>(heads.size()));
    EXPECT_EQ(marksAt(*heads.back()->GetScreenPosition(view_), points), 1);
    for (const DrawnPrimitive& spline : log_().Of(DrawnKind::Spline))
        EXPECT_EQ(spline.color, SchemePacked(SchemeColor::Objects));

    ASSERT_EQ(DrawBase(RenderKind::kAwayFromSelection), 0);
    // Both colours are added up, so that the selected point cannot pass by being drawn in the
    // ordinary one. The count below shows that the other marks are still there.
    EXPECT_EQ(marksAt(selectedAt, chosen) + marksAt(selectedAt, points), 0);
    EXPECT_EQ(log_().Count(DrawnKind::Mark), static_cast<int>(heads.size()) - 1);

    view_.viewMode.SetMode(kViewModeBones);
    ASSERT_EQ(DrawBase(RenderKind::kWhole), 0);
    EXPECT_EQ(marksAt(selectedAt, 0x00FF0000u), 1) << "the bone's own colour in bones mode";

    // Not edited: halfway to the background, and no marks.
    figure_->scriptFlags &= ~kScriptCurrent;
    view_.viewMode.SetMode(kViewModeModeling);
    ASSERT_EQ(DrawBase(RenderKind::kWhole), 0);
    EXPECT_EQ(log_().Count(DrawnKind::Mark), 0);
    // Scheme colours of the test host have red alone, in bits 16 to 23, so the average is taken on
    // that one channel. Reds of 30 and 40 give 35, packed as 0x00230000. The values are multiples
    // of ten, so halving the sum loses nothing.
    const std::uint32_t halfway = ((SchemePacked(SchemeColor::Objects) >> 16) +
                                   (SchemePacked(SchemeColor::Background) >> 16)) /
                                      2
                                  << 16;
    // Without this the loop below would pass on an empty log.
    ASSERT_GT(log_().Count(DrawnKind::Spline), 0);
    for (const DrawnPrimitive& spline : log_().Of(DrawnKind::Spline))
        EXPECT_EQ(spline.color, halfway);
}

TEST_F(SegmentDrawing, AnswersForAbortsRendersAndMissingLists) {
    figure_->scriptFlags |= kScriptCurrent;
    view_.viewMode.SetMode(kViewModeModeling);
    Prepare();
    view_.SetFlags(kRenderAbort);
    // An abort answers 2, which keeps it apart from the 0 of a pass with nothing to draw and the 1
    // of a missing list.
    EXPECT_EQ(DrawBase(RenderKind::kWhole), 2);
    view_.ClearFlags(kRenderAbort);

    // Taken after the aborted draw, so that the comparison covers just the three draws that
    // follow: near the selection, in a final render and in a shadow pass. They answer 0 and must
    // not ask the driver for a list.
    const int listsBefore = log_().lists;
    EXPECT_EQ(DrawBase(RenderKind::kNearSelection), 0);
    view_.SetFlags(kRenderFinal);
    EXPECT_EQ(DrawBase(RenderKind::kWhole), 0);
    view_.ClearFlags(kRenderFinal);
    ShadowPassView shadow;
    SetUpParallelView(shadow, kViewSize, 10);
    TessellationContext shadowContext(shadow);
    // Called without the helper, so the log is not cleared here. The check for empty primitives
    // below therefore covers the final render and the shadow pass together.
    EXPECT_EQ(base_->Draw(shadowContext, 1, RenderKind::kWhole), 0);
    EXPECT_EQ(log_().lists, listsBefore);
    EXPECT_TRUE(log_().primitives.empty());

    // Takes over from the fixture's driver until the end of the test and supplies no display
    // lists. The draw has to report this as 1 and leave the segment without a list.
    InstalledPrimitiveDriver noLists(false);
    EXPECT_EQ(DrawBase(RenderKind::kWhole), 1);
    EXPECT_EQ(base_->GetDisplayList(), nullptr);
}

TEST_F(SegmentDrawing, ThroughTheWalkEachSegmentsListRunsOnce) {
    // The grid would be drawn through a list of its own and upset the exact counts below.
    const ModelViewPreferenceScope noGrid(false, 5.0f);
    figure_->scriptFlags |= kScriptCurrent;
    view_.viewMode.SetMode(kViewModeModeling);
    // Goes through the whole walk instead of the Draw helper, so making, running and releasing the
    // lists is left to the renderer.
    ASSERT_EQ(view_.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    // One list per segment, each executed, none kept; the figure, shaded nowhere, has none.
    EXPECT_EQ(log_().lists, 2);
    EXPECT_EQ(log_().executed, 2);
    EXPECT_GT(log_().Count(DrawnKind::Spline), 0);
    EXPECT_EQ(base_->GetDisplayList(), nullptr);
}

TEST_F(SegmentDrawing, PointsThatAreNotNumbersOrBehindTheEyeDrawNothing) {
    figure_->scriptFlags = kScriptCurrent; // the bones' own settings
    view_.viewMode.SetMode(kViewModeMuscle);
    // Vector mode outside modeling gives chords, straight pieces whose two ends can be checked one
    // by one.
    base_->GetSegmentCache()->boneFlags = BoneDrawMode(kDrawModeVector) | kBoneWireframe;
    Prepare();
    ControlPoint* broken = nullptr;
    for (ControlPoint* point : PointsOf(*base_)) {
        // Keeps the first stack head that also starts a piece, so that the broken place would show
        // up both as a mark and as the end of a chord.
        if (!broken && !point->stackPrev && point->next)
            broken = point; // its stack takes its place
    }
    ASSERT_TRUE(broken);
    broken->position = Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    // Has to follow a direct write to position; otherwise the draw could go on with places worked
    // out from the old one, for this point, its stack or its neighbours.
    broken->InvalidateStackAndNeighbours();
    ASSERT_EQ(DrawBase(RenderKind::kWhole), 0);
    // Compares stack heads, not the points themselves: a point stacked on the broken one shares
    // its place and must lose its chords too.
    for (const DrawnPrimitive& chord : log_().Of(DrawnKind::Chord))
        EXPECT_TRUE(chord.point->StackHead() != broken && chord.point->next->StackHead() != broken);
    for (const DrawnPrimitive& mark : log_().Of(DrawnKind::Mark))
        EXPECT_TRUE(std::isfinite(mark.a.x));
    // One bad point costs its own pieces, not the whole segment.
    EXPECT_GT(log_().Count(DrawnKind::Chord), 0);

    // A perspective view whose eye sits inside the box: pieces with an end behind it go.
    view_.focalFactor = -100;
    // The box reaches from 0 to 10 on its axes, so this shift puts the eye at its centre. Depths
    // then run from -5, in front of the eye, to 5, behind it, and many pieces cross over.
    view_.worldToView = TranslationMatrix(Vec3(-5, -5, -5));
    view_.SetFlags(kRenderViewChanged);
    Prepare();
    ASSERT_EQ(DrawBase(RenderKind::kWhole), 0);
    for (const DrawnPrimitive& chord : log_().Of(DrawnKind::Chord)) {
        EXPECT_LE(chord.point->GetScreenPosition(view_)->z, -0.99f);
        EXPECT_LE(chord.point->next->GetScreenPosition(view_)->z, -0.99f);
    }
}

// Adds the question for the current point to the segment tests. It is removed before the base
// fixture tears down, and the pointer is cleared with it, so that no later test is answered with a
// point of a model that is gone.
class EditSpline : public SegmentDrawing {
protected:
    void SetUp() override {
        SegmentDrawing::SetUp();
        InstallEditSplinePointQuery(AnswerEditPoint);
    }
    void TearDown() override {
        InstallEditSplinePointQuery(nullptr);
        EditPointForTest = nullptr;
        SegmentDrawing::TearDown();
    }
};

TEST_F(EditSpline, DrawsThePieceOnTheSideNewPointsGo) {
    view_.viewMode.SetMode(kViewModeModeling);
    Prepare();
    ControlPoint* middle = nullptr;
    for (ControlPoint* point : PointsOf(*base_)) {
        // Needs a neighbour on both sides, because the cases ask for the piece after the point and
        // for the piece before it. The loop runs on, so the last such point is taken.
        if (point->prev && point->next)
            middle = point;
    }
    ASSERT_TRUE(middle);
    // Replaces the whole log, its list and execute counts included, where the Draw helper clears
    // just the primitives.
    log_() = DrawnLog();

    // Having nothing to draw is no failure: the answer stays 1 and no list is made.
    EXPECT_EQ(view_.DrawEditSpline(SchemeColor::SelectedControlPoints, 0), 1);
    EXPECT_EQ(log_().lists, 0) << "no current point";

    EditPointForTest = middle;
    struct Case {
        bool forward;
        std::uint32_t flags;
        ControlPoint* from;
        std::uint32_t color;
    };
    // With kModelSplinePicking set, the piece starts at the current point; without it, the piece
    // is the one leading into that point and so starts at middle->prev. Flag 0x2 draws in the
    // background colour in place of the colour passed in.
    const Case cases[] = {
        {true, 0, middle, SchemePacked(SchemeColor::Grid)},
        {false, 0, middle->prev, SchemePacked(SchemeColor::Grid)},
        {true, 0x2, middle, SchemePacked(SchemeColor::Background)},
    };
    for (const Case& c : cases) {
        if (c.forward)
            model_->modelFlags |= kModelSplinePicking;
        else
            model_->modelFlags &= ~kModelSplinePicking;
        log_() = DrawnLog();
        EXPECT_EQ(view_.DrawEditSpline(SchemeColor::Grid, c.flags), 1);
        // Called on its own, DrawEditSpline makes a list and runs it itself.
        EXPECT_EQ(log_().executed, 1);
        const std::vector<DrawnPrimitive> pieces = log_().Of(DrawnKind::Spline);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].point, c.from);
        EXPECT_EQ(pieces[0].color, c.color);
    }

    // Into a segment's list of a modeling view, in the selection's colour.
    figure_->scriptFlags &= ~kScriptCurrent;
    // The last case left kModelSplinePicking set, so the piece expected here starts at middle. It
    // comes after the segment's own pieces, hence back(), and keeps the selection's colour
    // although the figure is no longer being edited.
    ASSERT_EQ(DrawBase(RenderKind::kWhole), 0);
    const std::vector<DrawnPrimitive> pieces = log_().Of(DrawnKind::Spline);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.back().point, middle);
    EXPECT_EQ(pieces.back().color, SchemePacked(SchemeColor::SelectedControlPoints));

    // Nothing over a shaded view, nor towards a hidden neighbour.
    log_() = DrawnLog();
    view_.SetFlags(kRenderShaded);
    EXPECT_EQ(view_.DrawEditSpline(SchemeColor::Grid, 0), 1);
    view_.ClearFlags(kRenderShaded);
    // The forward direction is still in force, so this hides the far end of the piece. The log was
    // reset once before both calls, and the single count below covers the shaded view and the
    // hidden neighbour.
    middle->next->flags |= CP_HIDDEN;
    EXPECT_EQ(view_.DrawEditSpline(SchemeColor::Grid, 0), 1);
    EXPECT_EQ(log_().Count(DrawnKind::Spline), 0);
}

// Looks at the depth bounds a view takes from its scene, through whole renders or UpdateDepthRange
// alone, so it needs no helper for drawing single segments.
class DepthRange : public BoxSceneTest {
protected:
    DrawnLog& log_() { return driver_.Log(); }

    InstalledPrimitiveDriver driver_;
    TestRenderHost host_;
};

TEST_F(DepthRange, TheSceneBoxGivesTheBoundsAndBonesLieAtTheUpperOne) {
    Place(-25);
    figure_->restMatrix.row[0].w = 15; // the box spans x 15 to 25 there
    view_.viewMode.SetMode(kViewModeSkeletal);
    ASSERT_EQ(view_.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    // The bounds are plus and minus the largest distance from the origin along an axis, not the
    // depth of the boxes themselves. The box that ends at x 25 gives 25 and -25, and the span is
    // lower minus upper, -50.
    EXPECT_EQ(view_.depthUpperBound, 25);
    EXPECT_EQ(view_.depthLowerBound, -25);
    EXPECT_EQ(view_.depthSpan, -50);

    log_() = DrawnLog();
    figure_->scriptFlags |= kScriptCurrent;
    // The bone lines are expected at depth 25, the upper bound. Measured as (z - upper) / span,
    // that is 0, the end of the range nearest the viewer, so surfaces do not cover the bones.
    view_.DrawFigureBones(*figure_);
    ASSERT_GT(log_().Count(DrawnKind::Line), 0);
    for (const DrawnPrimitive& line : log_().Of(DrawnKind::Line)) {
        EXPECT_EQ(line.a.z, 25);
        EXPECT_EQ(line.b.z, 25);
    }

    // A broken object is left out.
    Figure* broken = Place(0);
    // An infinite place would make the bound infinite and the depth of every other object
    // meaningless, so the bound has to stay at 25.
    broken->restMatrix.row[1].w = std::numeric_limits<float>::infinity();
    view_.SetFlags(kRenderViewChanged);
    ASSERT_EQ(view_.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    EXPECT_EQ(view_.depthUpperBound, 25);
}

TEST_F(DepthRange, EmptyScenesFinalRendersAndBoundPassesKeepTheirs) {
    delete scene_;
    scene_ = Chor::ChorWithFlag(false);
    // The view still points at the deleted scene and must be given the new one before anything
    // reads it.
    view_.sceneRoot = scene_;
    view_.UpdateDepthRange();
    EXPECT_EQ(view_.depthUpperBound, 1e8f);
    EXPECT_EQ(view_.depthLowerBound, -1e8f);

    // The 3 is a value the empty scene would not give: a recalculation would put 1e8 in its place.
    // The flags are cleared again in turn, so that each is tried alone.
    for (std::uint32_t flag : {kRenderFinal, kRenderBoundPass}) {
        view_.depthUpperBound = 3;
        view_.SetFlags(flag);
        view_.UpdateDepthRange();
        view_.ClearFlags(flag);
        EXPECT_EQ(view_.depthUpperBound, 3);
    }
}

// Whatever a model's points are (none, one, some that are no numbers) every view's range is a
// range of the model's size, and no point that is a number lies outside it: in the seven angles
// and through a camera.
TEST_F(DepthRange, ModelsOfNoPointOnePointOrPointsThatAreNoNumbersGetARangeHoldingTheirPoints) {
    constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // In the last case two points are finite, (1, 2, 3) and (-14, -7, 22). The range has to hold
    // both and ignore the other three.
    const struct {
        const char* name;
        std::vector<Vec3> points;
    } cases[] = {
        {"no point", {}},
        {"one point at the origin", {{0, 0, 0}}},
        {"one point", {{6, -3, 9}}},
        {"points that are no numbers",
         {{1, 2, 3}, {kNotANumber, 0, 0}, {kInfinity, 5, 5}, {-4, -kInfinity, 2}, {-14, -7, 22}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One spline of the points, each written as a number and then set to its value.
        std::string text = "[FIGUREFILE]\r\n[MESH]\r\nVersion=1\r\n";
        if (!c.points.empty()) {
            text += "Splines=1\r\nCPs=" + std::to_string(c.points.size()) + "\r\n";
            for (std::size_t i = 0; i < c.points.size(); ++i)
                text += "1 0 " + std::to_string(i + 1) + "\r\n0 0 0\r\n0\r\n0\r\n";
        } else {
            text += "Splines=0\r\n";
        }
        text += "[ENDMESH]\r\n[ENDFIGUREFILE]\r\n";
        FigureCache* model = Load(WriteScratch(std::string(c.name) + ".mdl", text));
        ASSERT_NE(model, nullptr);
        std::vector<ControlPoint*> points;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) { points.push_back(point); });
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i]->position = c.points[i];
            points[i]->InvalidateStackAndNeighbours();
        }
        // A bone turned off the axes, whose frame keeps an infinite point infinite.
        SegmentCache* segment = model->FindFirstSegmentCache(nullptr);
        ASSERT_NE(segment, nullptr);
        segment->end = Vec3(7, 5, 3);
        // In a frame along the axes the matrix has zeros, and infinity times zero is not a number,
        // so the infinite points would turn into the other kind of broken point. The orientation
        // follows from the new end and is computed before the figure is made.
        Bone::ComputeBaseOrientation(*segment);
        // The fixture's own figure would add its box to the scene and give the range a size even
        // where the tested model has none.
        delete figure_;
        figure_ = Figure::FigureFromCache(model, scene_, true);
        ASSERT_NE(figure_, nullptr);
        // The camera only for its own view: its box would widen the others' ranges.
        Camera* camera = nullptr;
        // Kinds 0 to 6 are the fixed angles and 100 looks through the camera. That one comes last,
        // because the camera must not exist during the others.
        for (int kind : {0, 1, 2, 3, 4, 5, 6, 100}) {
            SCOPED_TRACE(kind);
            if (kind == 100) {
                camera = scene_->NewCamera();
                ASSERT_NE(camera, nullptr);
                camera->translate = Vec3(0, 0, -90);
                camera->matrix3 = camera->ComputeTransforms(camera->matrix4);
            }
            view_.viewKind = static_cast<std::int16_t>(kind);
            view_.userViewAngles[0] = 30;
            view_.userViewAngles[2] = -50;
            view_.ApplyViewAngle();
            view_.SetFlags(kRenderViewChanged);
            ASSERT_EQ(view_.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
            ASSERT_TRUE(std::isfinite(view_.depthUpperBound) && std::isfinite(view_.depthSpan));
            // The span is the divisor of the depth below. A model with no points, or one at the
            // origin, has no extent of its own, so its range must not shrink to nothing.
            EXPECT_NE(view_.depthSpan, 0);
            // Sized by the points that are numbers: a model left out would leave the empty
            // scene's range of 1e8, in which the depths of nearby surfaces are one number.
            EXPECT_LT(view_.depthUpperBound, 1000);
            for (ControlPoint* point : points) {
                const Vec3 at = view_.worldToView.TransformPoint(point->PosedPosition());
                if (!IsFinite(at))
                    continue;
                // The depth the display writes: 0 at the upper bound, 1 at the lower.
                const float depth = (at.z - view_.depthUpperBound) / view_.depthSpan;
                EXPECT_GE(depth, -1e-5f) << at.z;
                EXPECT_LE(depth, 1 + 1e-5f) << at.z;
            }
        }
        // The view goes back to a fixed angle before the camera is deleted, so that it no longer
        // looks through it. Deleting it also keeps its box out of the next case.
        view_.viewKind = 0;
        view_.ApplyViewAngle();
        delete camera;
    }
}

TEST_F(DepthRange, AChoreographyWithItsGridOnWidensByTheGrid) {
    class GridView : public ChorRenderInfo {
    public:
        bool IsGridOn() const override { return on; }
        float GetGridSpacing() const override { return 10; }
        bool on = false;
    };
    GridView view;
    SetUpParallelView(view, kViewSize, 10);
    view.sceneRoot = scene_;
    view.SetFlags(kRenderViewChanged);
    // No render runs here, so the figure's pose is brought up to date by hand before the range is
    // read from it.
    view.TransformBones(figure_);
    view.UpdateDepthRange();
    EXPECT_EQ(view.depthUpperBound, 10);

    view.on = true;
    view.UpdateDepthRange();
    // Works out the expected bound separately: the box from 0 to 10 is extended by the view's own
    // grid, and the coordinate furthest from zero is the answer. The assert that it exceeds 10
    // makes sure the grid really widened the range.
    Vec3 min(0, 0, 0), max(10, 10, 10);
    view.ExtendBoundsByGrid(min, max);
    float r = 0;
    for (float value : {min.x, min.y, min.z, max.x, max.y, max.z})
        r = std::max(r, std::fabs(value));
    ASSERT_GT(r, 10);
    EXPECT_EQ(view.depthUpperBound, r);
}

TEST_F(SegmentDrawing, AWireBoxLeavesOutEdgesWithACornerAtOrBehindTheEye) {
    Vec3 corners[8];
    MakeBoxCorners(Vec3(-1, -1, -6), Vec3(1, 1, -4), corners);
    const Matrix34 identity = IdentityMatrix();
    // Starts from an empty log and a new list, so the count belongs to this one box under the
    // view's present settings.
    auto lines = [&] {
        log_() = DrawnLog();
        PrimitiveRecordingList list(&view_, log_());
        DrawWireBox(list, corners);
        return log_().Count(DrawnKind::Line);
    };
    EXPECT_EQ(lines(), 0) << "no drawing matrix";
    view_.viewTransform = &identity;
    EXPECT_EQ(lines(), 12);
    view_.focalFactor = -100;
    EXPECT_EQ(lines(), 12);
    corners[6].z = -0.5f; // in front of the near limit: no window place
    // Three edges meet at a corner, so losing one corner leaves 12 - 3 = 9.
    EXPECT_EQ(lines(), 9);
    // A parallel view has no eye to be behind, so here a depth that is not a number has to rule
    // the corner out. The same three edges go.
    corners[6].z = std::numeric_limits<float>::quiet_NaN();
    view_.focalFactor = 0;
    EXPECT_EQ(lines(), 9);
    // The matrix is a local of this test while the view belongs to the fixture and outlives it, so
    // the pointer must not stay behind.
    view_.viewTransform = nullptr;
}
