// Hiding, the lasso and the draw modes of the model view: the lasso's scanline table on fixed
// polygons, then the real window off screen on tests/data/modeler/Selection.mdl (an open spline
// 1-3, a closed one 4-6 and a stack of 8, 11 and 14) and on examples/Box.mdl (Base with Lid
// attached below it).
#include "ModelWindowFixture.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "model/BoneCache.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/Patch.h"
#include "model/SegmentCache.h"
#include "modeler/LassoSelection.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using LassoPoints = std::vector<std::pair<int, int>>;

// The lasso of the vertices, its last vertex back on the first, and its table built.
void BuildLassoOf(Lasso& lasso, const LassoPoints& vertices) {
    lasso.Free();
    for (const auto& [x, y] : vertices)
        ASSERT_TRUE(lasso.Append(x, y));
    ASSERT_TRUE(lasso.Append(vertices.front().first, vertices.front().second));
    ASSERT_TRUE(lasso.BuildRows());
}

struct LassoCase {
    const char* name;
    LassoPoints vertices;
    LassoPoints inside;
    LassoPoints outside;
};

TEST(LassoTable, EnclosesByTheEvenOddRuleAndCountsTurningVerticesTwice) {
    const LassoCase cases[] = {
        // Two triangles meeting at (10, 10): both are inside, the wedges between are not.
        {"figure eight",
         {{0, 0}, {20, 20}, {20, 0}, {0, 20}},
         {{3, 10}, {17, 10}, {2, 4}, {18, 16}},
         {{10, 3}, {10, 17}, {25, 10}, {-1, 10}}},
        // The top vertex (the first) counts twice: a point level with it stays out on both
        // sides.
        {"top vertex",
         {{10, 0}, {20, 20}, {0, 20}},
         {{10, 10}, {8, 15}},
         {{5, 0}, {15, 0}, {30, 10}}},
        // The bottom vertex (not the first) likewise.
        {"bottom vertex",
         {{0, 0}, {10, 20}, {20, 0}},
         {{10, 10}, {6, 5}},
         {{5, 20}, {15, 20}, {10, 21}}},
    };
    Lasso lasso;
    for (const LassoCase& c : cases) {
        BuildLassoOf(lasso, c.vertices);
        for (const auto& [x, y] : c.inside)
            EXPECT_TRUE(lasso.Encloses(float(x), float(y))) << c.name << " " << x << "," << y;
        for (const auto& [x, y] : c.outside)
            EXPECT_FALSE(lasso.Encloses(float(x), float(y))) << c.name << " " << x << "," << y;
    }
}

TEST(LassoTable, AGridOfPointsAgreesWithTheSquareAndALassoOfTwoClicksHasNothingInside) {
    Lasso lasso;
    BuildLassoOf(lasso, {{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    int inside = 0;
    for (int y = 0; y <= 60; y += 5)
        for (int x = 0; x <= 60; x += 5) {
            const bool expected = x >= 10 && x < 50 && y > 10 && y < 50;
            EXPECT_EQ(lasso.Encloses(x + 0.5f, y + 0.5f), expected) << x << "," << y;
            inside += expected;
        }
    EXPECT_EQ(inside, 56);

    // Closed at its second click, the second vertex lies on the first.
    BuildLassoOf(lasso, {{30, 30}});
    for (int y = 25; y <= 35; ++y)
        for (int x = 25; x <= 35; ++x)
            EXPECT_FALSE(lasso.Encloses(float(x), float(y))) << x << "," << y;
}

TEST(LassoTable, ATableThatFindsNoMemoryFreesTheLasso) {
    Lasso lasso;
    for (const auto& [x, y] : LassoPoints{{0, 0}, {20, 0}, {20, 20}, {0, 0}})
        ASSERT_TRUE(lasso.Append(x, y));
    FailNextGeneralAllocs(1);
    EXPECT_FALSE(lasso.BuildRows());
    FailNextGeneralAllocs(0);
    EXPECT_EQ(lasso.VertexCount(), 0);
    EXPECT_EQ(lasso.FirstVertex(), nullptr);
    EXPECT_FALSE(lasso.Encloses(10, 5));
}

// Figure::Draw's choice of shaded drawing: the context's shaded and wireframe bits first, then
// the figure's own override, then whether a bone is drawn shaded.
TEST(FigureShadedDrawing, FollowsTheContextThenTheFigure) {
    struct Case {
        std::uint32_t contextFlags;
        std::uint32_t scriptFlags;
        std::uint32_t figureState;
        bool shaded;
    } cases[] = {
        {kRenderShaded, 0, 0, true},
        {kRenderShaded | kRenderWireframe, 0, 0, true},
        {kRenderWireframe, kScriptOverridesDrawing | kScriptShaded, kFigureShaded, false},
        {0, kScriptOverridesDrawing | kScriptShaded, 0, true},
        {0, kScriptOverridesDrawing, kFigureShaded, false},
        {0, kScriptShaded, 0, false},
        {0, 0, kFigureShaded, true},
        {0, 0, 0, false},
    };
    Figure figure;
    for (const Case& c : cases) {
        ModelRenderInfo context;
        context.SetFlags(c.contextFlags);
        figure.scriptFlags = c.scriptFlags;
        figure.figureState = c.figureState;
        EXPECT_EQ(figure.UsesShadedDrawing(context), c.shaded)
            << std::hex << c.contextFlags << " " << c.scriptFlags << " " << c.figureState;
    }
}

using PointIds = std::vector<std::uint32_t>;

struct HeldKeys {
    bool shift = false, control = false, alt = false;
};

// Its keys and clicks take the held keys the lasso's tests need.
class HidingLassoView : public ModelWindowFixture {
protected:
    void StartOn(const std::string& path) {
        StartProgram(path);
        ASSERT_NO_FATAL_FAILURE(FindModelWindow());
    }
    ControlPoint* Point(std::uint32_t cpid) {
        ControlPoint* found = nullptr;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) {
            if (point->cpid == cpid)
                found = point;
        });
        EXPECT_NE(found, nullptr) << cpid;
        return found;
    }
    std::vector<ControlPoint*> AllPoints() {
        std::vector<ControlPoint*> points;
        ForEachModelPoint(model->splines, [&](ControlPoint* point) { points.push_back(point); });
        return points;
    }
    GroupObject* Group() { return GetCurrentProject()->GetCurrentGroup(); }
    PointIds Selected() {
        PointIds ids;
        for (ListNode* node = Group() ? Group()->controlPoints : nullptr; node; node = node->next)
            ids.push_back(node->item->cpid);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    PointIds Hidden() {
        PointIds ids;
        for (ControlPoint* point : AllPoints())
            if (point->flags & CP_HIDDEN)
                ids.push_back(point->cpid);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void SelectPoints(std::initializer_list<std::uint32_t> cpids) {
        GetCurrentProject()->DeselectCurrentObject(true);
        ListNode* list = nullptr;
        for (std::uint32_t cpid : cpids)
            AddCPToList(list, Point(cpid), true);
        document->MakeGroupFromCPs(list);
    }
    QPoint At(std::uint32_t cpid) {
        view->PrepareFigureForView();
        const Vec3* at = Point(cpid)->GetScreenPosition(*view->renderInfo);
        return QPoint(int(std::floor(at->x)), int(std::floor(at->y)));
    }
    void Click(QPoint at, HeldKeys keys = {}) {
        host.ScriptKeyState(keys.shift, keys.control, keys.alt, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        host.ScriptKeyState(keys.shift, keys.control, keys.alt, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    }
    void Key(int key, HeldKeys keys = {}) {
        host.ScriptKeyState(keys.shift, keys.control, keys.alt, false, false);
        window->setFocus();
        QApplication::processEvents();
        QTest::keyClick(window, Qt::Key(key), keys.shift ? Qt::ShiftModifier : Qt::NoModifier);
        host.ScriptKeyState(false, false, false, false, false);
    }
    bool Enabled(int command) {
        CommandUpdate update;
        update.id = command;
        EXPECT_TRUE(view->HandleUpdate(update)) << command;
        return update.enabled;
    }
    // A lasso clicked round the points' box, a margin outside it, closed by a click a pixel
    // from its first corner.
    void LassoAround(std::initializer_list<std::uint32_t> cpids, HeldKeys keys = {}) {
        QPoint low(100000, 100000), high(-100000, -100000);
        for (std::uint32_t cpid : cpids) {
            const QPoint at = At(cpid);
            low = QPoint(std::min(low.x(), at.x()), std::min(low.y(), at.y()));
            high = QPoint(std::max(high.x(), at.x()), std::max(high.y(), at.y()));
        }
        low -= QPoint(6, 6);
        high += QPoint(6, 6);
        Key(Qt::Key_G, {.shift = true});
        ASSERT_EQ(GetApp().CommandMode.GetMode(), kCommandModeLasso);
        for (QPoint corner : {low, QPoint(high.x(), low.y()), high, QPoint(low.x(), high.y())})
            Click(corner, keys);
        Click(low + QPoint(1, 2), keys);
    }
    // The points the lasso round `cpids` must select: the visible ones inside the same box,
    // by stacks.
    std::set<ControlPoint*> StacksOf(const PointIds& ids) {
        std::set<ControlPoint*> stacks;
        for (std::uint32_t id : ids)
            stacks.insert(Point(id)->StackHead());
        return stacks;
    }
};

TEST_F(HidingLassoView, ALassoClickedRoundPointsSelectsThemAndCtrlTakesThemOut) {
    StartOn(TestDataPath("modeler/Selection.mdl").string());
    EXPECT_FALSE(Enabled(32805));
    LassoAround({1, 2});
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);
    EXPECT_TRUE(window->OverlayLines().empty());
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(StacksOf(Selected()), StacksOf({1, 2}));
    // Each stack once.
    EXPECT_EQ(Selected().size(), StacksOf(Selected()).size());

    // Everything, then the lasso with Ctrl takes 1 and 2 out and keeps the rest.
    view->HandleCommand(32835);
    const std::size_t all = Selected().size();
    LassoAround({1, 2}, {.control = true});
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(Selected().size(), all - 2);
    EXPECT_FALSE(Point(1)->flags & CP_IN_LIST);
    EXPECT_TRUE(Point(5)->flags & CP_IN_LIST);
}

TEST_F(HidingLassoView, TheRubberLineFollowsTheMouseAndAClosingSecondClickSelectsNothing) {
    StartOn(TestDataPath("modeler/Selection.mdl").string());
    Key(Qt::Key_G, {.shift = true});
    Click(QPoint(100, 100));
    Click(QPoint(300, 100));
    EXPECT_EQ(window->OverlayLines().size(), 1u);
    // Dotted, in the selection's colour where it crosses the background.
    const QImage lasso = window->grab().toImage();
    int dots = 0;
    for (int x = 100; x <= 300; ++x)
        dots += lasso.pixelColor(x, 100) == QColor(0, 255, 0);
    EXPECT_GE(dots, 50);
    QTest::mouseMove(window, QPoint(300, 300));
    EXPECT_EQ(window->OverlayLines().size(), 2u);
    EXPECT_EQ(window->OverlayLines().back(), QLine(300, 100, 300, 300));

    // A new lasso: closed at its second click, 3 pixels from the first, it encloses nothing.
    view->HandleCommand(32852);
    const QPoint first = At(2) - QPoint(1, 1);
    Click(first);
    Click(first + QPoint(3, 3));
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);
    EXPECT_EQ(Group(), nullptr);
    EXPECT_TRUE(window->OverlayLines().empty());

    // A lasso whose memory runs out at the closing click is freed and selects nothing.
    view->HandleCommand(32852);
    Click(QPoint(10, 10));
    Click(QPoint(630, 10));
    Click(QPoint(630, 470));
    FailNextGeneralAllocs(1);
    Click(QPoint(11, 11));
    FailNextGeneralAllocs(0);
    EXPECT_EQ(Group(), nullptr);
    EXPECT_EQ(TheLasso().VertexCount(), 0);
}

TEST_F(HidingLassoView, HideShowsOnlyTheGroupUntilChosenAgainAndHiddenPointsAreNotLassoed) {
    StartOn(TestDataPath("modeler/Selection.mdl").string());
    SelectPoints({2});
    EXPECT_FALSE(Enabled(32805));
    EXPECT_FALSE(Enabled(33071));
    // Greyed, Hide takes no key either.
    Key(Qt::Key_H);
    EXPECT_FALSE(model->modelFlags & kModelPointsHidden);
    EXPECT_EQ(Hidden(), PointIds());
    SelectPoints({2, 8});
    EXPECT_TRUE(Enabled(32805));
    EXPECT_FALSE(Enabled(33071));

    Key(Qt::Key_H);
    EXPECT_TRUE(model->modelFlags & kModelPointsHidden);
    EXPECT_EQ(Group(), nullptr);
    PointIds hidden;
    for (ControlPoint* point : AllPoints())
        if (point->cpid != 2 && point->StackHead() != Point(8)->StackHead())
            hidden.push_back(point->cpid);
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(Hidden(), hidden);
    // Hiding on, Hide stays enabled with no group; Hide More wants a group of two.
    EXPECT_TRUE(Enabled(32805));
    EXPECT_FALSE(Enabled(33071));

    // A lasso round the whole view takes only what shows.
    LassoAround({1, 2, 3, 4, 5, 6, 8});
    EXPECT_EQ(StacksOf(Selected()), StacksOf({2, 8}));

    // Shift+H hides around the new selection; H alone shows everything again.
    SelectPoints({2, 1});
    EXPECT_TRUE(Enabled(33071));
    Key(Qt::Key_H, {.shift = true});
    EXPECT_TRUE(Point(8)->flags & CP_HIDDEN);
    EXPECT_FALSE(Point(1)->flags & CP_HIDDEN);
    Key(Qt::Key_H);
    EXPECT_FALSE(model->modelFlags & kModelPointsHidden);
    EXPECT_EQ(Hidden(), PointIds());
}

TEST_F(HidingLassoView, InBonesModeTheLassoGivesThePointsToTheEditedSegment) {
    StartOn(ExamplePath("Box.mdl").string());
    auto* base = dynamic_cast<SegmentCache*>(model->FindFirstSegmentCache(nullptr));
    ASSERT_NE(base, nullptr);
    auto* lid = base->GetFirstChildCache() ? base->GetFirstChildCache()->AsSegmentCache() : nullptr;
    ASSERT_NE(lid, nullptr);
    view->OnBonesMode();
    lid->SelectTreeItem();
    ASSERT_EQ(view->GetManipulatedSegment(), lid);
    model->ClearModified();
    int ownedByBase = 0;
    for (ControlPoint* point : AllPoints())
        ownedByBase += point->segment == base;
    ASSERT_GT(ownedByBase, 0);
    Key(Qt::Key_G, {.shift = true});
    ASSERT_EQ(GetApp().CommandMode.GetMode(), kCommandModeLasso);
    // Round the whole model; Ctrl means nothing in bones mode.
    for (QPoint corner : {QPoint(5, 5), QPoint(634, 5), QPoint(634, 474), QPoint(5, 474)})
        Click(corner, {.control = true});
    Click(QPoint(6, 6), {.control = true});
    for (ControlPoint* point : AllPoints())
        EXPECT_EQ(point->segment, lid) << point->cpid;
    EXPECT_TRUE(model->IsModified());
    EXPECT_EQ(Group(), nullptr);
}

// The segment that draws a patch: the deepest owner of its corners.
SegmentCache* DrawingSegmentOfPatch(const Patch& patch) {
    SegmentCache* deepest = nullptr;
    for (ControlPoint* corner : patch.corners)
        if (corner->segment && (!deepest || corner->segment->depth > deepest->depth))
            deepest = corner->segment;
    return deepest;
}

// The patches of a segment carry its draw mode.
std::uint32_t PatchModeBits(FigureCache& model, SegmentCache& segment) {
    std::uint32_t bits = 0;
    ForEachPatch(model.patches.head, model.patches.count, [&](Patch& patch) {
        if (DrawingSegmentOfPatch(patch) == &segment)
            bits |= patch.flags & (kPatchShaded | kPatchBoundMode | kPatchVectorMode);
    });
    return bits;
}

TEST_F(HidingLassoView, DrawModeKeysSetTheBitsAndPatchModesOfTheBoneOrItsSubtree) {
    StartOn(ExamplePath("Box.mdl").string());
    model->FindPatches();
    auto* base = dynamic_cast<SegmentCache*>(model->FindFirstSegmentCache(nullptr));
    ASSERT_NE(base, nullptr);
    BoneCache* lid = base->GetFirstChildCache();
    ASSERT_NE(lid, nullptr);
    constexpr std::uint32_t kModeBits = kBoneDrawModeMask | kBoneWireframe | kBoneShaded;

    struct Step {
        int key;
        std::uint32_t bits;      // of the draw mode, wireframe and shaded after the key
        std::uint32_t patchBits; // shaded, bound, vector of the segment's patches
    } steps[] = {
        {Qt::Key_B, (kDrawModeBound << kBoneDrawModeShift) | kBoneWireframe, kPatchBoundMode},
        {Qt::Key_V, (kDrawModeVector << kBoneDrawModeShift) | kBoneWireframe, kPatchVectorMode},
        {Qt::Key_C, (kDrawModeCurved << kBoneDrawModeShift) | kBoneWireframe, 0},
        {Qt::Key_W, kDrawModeCurved << kBoneDrawModeShift, 0},
        {Qt::Key_X, (kDrawModeCurved << kBoneDrawModeShift) | kBoneShaded, kPatchShaded},
        {Qt::Key_I, kDrawModeCurved << kBoneDrawModeShift, 0},
    };
    // The model, current once its window opens, is no bone to draw: its first segment is the
    // target.
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), model);
    ASSERT_EQ(view->GetDrawModeTarget(), base);
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(base->boneFlags & kModeBits, step.bits) << char(step.key);
        EXPECT_EQ(PatchModeBits(*model, *base), step.patchBits) << char(step.key);
    }
    EXPECT_TRUE(base->IsModified());

    // Toggle Shading ends with the figure's shaded flag.
    Key(Qt::Key_X);
    EXPECT_TRUE(document->figure->figureState & kFigureShaded);
    Key(Qt::Key_X);
    EXPECT_FALSE(document->figure->figureState & kFigureShaded);

    // With Shift on the current bone, each bone of the subtree toggles its own bit.
    lid->boneFlags |= kBoneShaded;
    GetCurrentProject()->SetCurrentObject(base);
    Key(Qt::Key_X, {.shift = true});
    EXPECT_TRUE(base->boneFlags & kBoneShaded);
    EXPECT_FALSE(lid->boneFlags & kBoneShaded);
    Key(Qt::Key_B, {.shift = true});
    EXPECT_EQ(base->GetDrawMode(), kDrawModeBound);
    EXPECT_EQ(lid->GetDrawMode(), kDrawModeBound);
    GetCurrentProject()->SetCurrentObject(nullptr);
}

} // namespace
