// The spline clipboard, Lathe, Extrude and Flip Normals of the model document, headless on the
// rig fixture (an open spline 1-2-3 along X, a closed spline 4-5-6, the stacks 2-7-9 and
// 1-13-12 with 12 a hook on the segment 13-14) and on the labelled box (16 points, six patches
// and a decal whose entries sit on them).
#include "model/ModelFileTestSupport.h"

#include "VectorExpect.h"
#include "foundation/MemoryPool.h"
#include "images/Surface.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/GroupObject.h"
#include "model/SplineEditing.h"
#include "modeler/Lathe.h"
#include "modeler/SculptUndo.h"
#include "modeler/SplineCopies.h"
#include "modeler/ui/CFigureDoc.h"
#include "render/interactive/ModelViewPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A snapshot of the node pointers, taken again after each command because commands append and
// remove splines. New splines are appended, so tests find them by counting from the old size or
// back from the end.
std::vector<ListNode*> ClipNodes(ListNode* splines) {
    std::vector<ListNode*> nodes;
    for (ListNode* node = splines; node; node = node->next)
        nodes.push_back(node);
    return nodes;
}

// Lists a spline's points in order from its head, and a closed spline yields each point once: the
// loop 4-5-6 gives three entries, with the closer last.
std::vector<ControlPoint*> ClipRun(ListNode* node) {
    std::vector<ControlPoint*> run;
    ForEachSplinePoint(node->item, [&](ControlPoint* point) { run.push_back(point); });
    return run;
}

// Counts the image map entries that have found a patch. Entries still waiting on the map itself
// hang on the surface and are not included.
int EntriesOnPatches(FigureCache& model) {
    int placed = 0;
    for (std::int32_t i = 0; i < model.patches.count; ++i)
        for (SurfacePatchEntry* entry = model.GetPatch(i)->entries; entry; entry = entry->next)
            ++placed;
    return placed;
}

// The head of an open spline has no point before it, while in a ring the closer stands there. A
// node without points counts as open.
bool ClipIsClosed(ListNode* node) {
    return node->item && node->item->prev != nullptr;
}

class SplineClipboardTest : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        // The number of cross sections is a global preference. It is kept here, set to the 8 that
        // the lathe tests count on, and put back in TearDown so that other tests see their own
        // value.
        sections_ = ModelViewPreferences.LatheCrossSections;
        ModelViewPreferences.LatheCrossSections = 8;
        Open("Rig.mdl");
    }
    void TearDown() override {
        // The failure count is cleared first so that the cleanup can allocate. The selection is
        // dropped while its document still exists, and the clipboard is emptied separately because
        // it does not belong to the document.
        FailNextGeneralAllocs(0);
        ModelViewPreferences.LatheCrossSections = sections_;
        if (Project* project = GetCurrentProject())
            project->DeselectCurrentObject(false);
        document_.reset();
        EmptySplineClipboard();
        ModelFileTest::TearDown();
    }
    void Open(const char* fixture) {
        // Tests call this again to change fixtures, so the earlier document has to go before the
        // next model is loaded. Pointers to points of the former model are not valid afterwards.
        document_.reset();
        model_ = Load(CopyFixture(fixture));
        ASSERT_TRUE(model_);
        document_ = std::make_unique<CFigureDoc>();
        ASSERT_TRUE(document_->BuildModelScene(model_, false));
    }
    ControlPoint* Point(std::uint32_t cpid) { return FindCPByID(model_->splines, cpid); }
    // The listed points become the selection, in the order given.
    void Select(const std::vector<std::uint32_t>& cpids) {
        // The former selection is cleared first so that its marks do not mix with the new ones.
        // The points are added with marking on, unlike the lists of the undo tests, and the
        // finished list is handed to the document and not freed here.
        project_->DeselectCurrentObject(false);
        ListNode* list = nullptr;
        for (std::uint32_t cpid : cpids)
            AddCPToList(list, Point(cpid), true);
        document_->MakeGroupFromCPs(list);
        // Without a project window nothing selects the new group in the tree.
        GroupObject* group = NewestGroup();
        project_->SetCurrentObject(group);
        group->Select();
    }
    // Looks at the model's direct children in sibling order. NewestGroup relies on that order,
    // taking the last one as the group made most recently.
    std::vector<GroupObject*> Groups() {
        std::vector<GroupObject*> groups;
        for (VeskObject* child = model_->GetFirstChild(); child; child = child->GetNextSibling())
            if (auto* each = dynamic_cast<GroupObject*>(child))
                groups.push_back(each);
        return groups;
    }
    // The group a command made last: headless, the tree does not make it current.
    GroupObject* NewestGroup() { return Groups().empty() ? nullptr : Groups().back(); }
    // The point alone is selected and current.
    void MakeCurrent(std::uint32_t cpid) {
        Select({cpid});
        document_->SetCurrentControlPoint(Point(cpid), -1);
    }
    // The file as a save writes it; caches are found again at the next draw, so their marks
    // are left out, and so are the groups.
    std::string Saved() {
        // Undo keeps no group's membership; the selections the tests make are left out.
        std::string saved = ResaveWithoutCaches(*model_, CP_IN_LIST);
        // Each pass cuts the first remaining group block out of the text, from its opening tag
        // through the closing tag. The 12 is the length of the closing tag, ten characters, and
        // its line break of two.
        for (std::size_t group; (group = saved.find("[GROUP]")) != std::string::npos;)
            saved.erase(group, saved.find("[ENDGROUP]\r\n", group) + 12 - group);
        return saved;
    }

    std::unique_ptr<CFigureDoc> document_;
    FigureCache* model_ = nullptr;
    std::uint16_t sections_ = 8;
};

// ---- Lathe

TEST_F(SplineClipboardTest,
       LatheMakesClosedRingsAndOpenMeridiansStackedOnThemAndUndoesByteForByte) {
    const std::string before = Saved();
    const std::size_t splinesBefore = ClipNodes(model_->splines).size();
    MakeCurrent(2);
    ASSERT_EQ(GetCurrentControlPoint(), Point(2));
    document_->OnLathe();
    const std::vector<ListNode*> nodes = ClipNodes(model_->splines);
    // The profile spline 1-2-3 is replaced: one spline goes, three rings come (one for each
    // profile point) and eight meridians (one for each section). The rings are appended before the
    // meridians, so the first ring stands eleven from the end.
    ASSERT_EQ(nodes.size(), splinesBefore - 1 + 3 + 8);
    ASSERT_NE(model_->currentSegment, nullptr);
    EXPECT_EQ(Point(1), nullptr);
    EXPECT_EQ(Point(2), nullptr);
    EXPECT_EQ(Point(3), nullptr);
    EXPECT_EQ(GetCurrentProject()->GetCurrentGroup(), nullptr);
    const std::size_t firstRing = nodes.size() - 11;
    // The profile lies along X and turns about the Y axis, so a ring's radius is its point's x.
    // Point 1 lies on the axis, and its ring still has eight points, all in one place.
    const float radii[3] = {0, 5, 10};
    for (std::size_t l = 0; l < 3; ++l) {
        SCOPED_TRACE(testing::Message() << "ring " << l);
        ListNode* ring = nodes[firstRing + l];
        ASSERT_EQ(ClipRun(ring).size(), 8u);
        EXPECT_TRUE(ClipIsClosed(ring));
        EXPECT_TRUE(ClipRun(ring).back()->flags & CP_LOOP_END);
        for (ControlPoint* point : ClipRun(ring)) {
            EXPECT_NEAR(std::hypot(point->position.x, point->position.z), radii[l], 1e-4);
            EXPECT_NEAR(point->position.y, 0, 1e-5);
            EXPECT_NEAR(point->bias1.z, LatheTangentMagnitude(8), 1e-6);
            EXPECT_EQ(point->segment, model_->currentSegment);
        }
    }
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(testing::Message() << "meridian " << k);
        ListNode* meridian = nodes[firstRing + 3 + k];
        const std::vector<ControlPoint*> run = ClipRun(meridian);
        ASSERT_EQ(run.size(), 3u);
        EXPECT_FALSE(ClipIsClosed(meridian));
        for (std::size_t l = 0; l < 3; ++l) {
            // Meridian k passes through the k-th point of each ring. The ring's point is the base
            // of the pair and owns the position; the meridian's point stands on it.
            ControlPoint* ring = ClipRun(nodes[firstRing + l])[k];
            EXPECT_EQ(run[l]->stackPrev, ring);
            EXPECT_EQ(ring->stackNext, run[l]);
            EXPECT_EQ(run[l]->positionOwner, ring);
        }
        // The profile's biases: point 3 has alpha 0.5.
        EXPECT_EQ(run[2]->bias1.x, 0.5f);
    }
    const std::string after = Saved();
    Undo(*model_);
    EXPECT_EQ(Saved(), before);
    Redo(*model_);
    EXPECT_EQ(Saved(), after);
    Undo(*model_);
    EXPECT_EQ(Saved(), before);
}

TEST_F(SplineClipboardTest, AClosedProfileGivesClosedMeridians) {
    MakeCurrent(5);
    document_->OnLathe();
    const std::vector<ListNode*> nodes = ClipNodes(model_->splines);
    EXPECT_EQ(Point(4), nullptr);
    // The last eight splines are the meridians. The profile 4-5-6 is a loop, so each of them must
    // be a ring of three with its closing flag on the last point.
    for (std::size_t k = nodes.size() - 8; k < nodes.size(); ++k) {
        ASSERT_EQ(ClipRun(nodes[k]).size(), 3u);
        EXPECT_TRUE(ClipIsClosed(nodes[k]));
        EXPECT_TRUE(ClipRun(nodes[k]).back()->flags & CP_LOOP_END);
    }
}

TEST_F(SplineClipboardTest, AGroupOfTwoPointsTurnsTheProfileAboutItsFramesYAxis) {
    Select({4, 5});
    GroupObject* group = GetCurrentProject()->GetCurrentGroup();
    ASSERT_NE(group, nullptr);
    // The frame's Y axis is the world's X axis, through (0, 5, 1).
    const Matrix34 frame({0, -1, 0, 0}, {1, 0, 0, 5}, {0, 0, 1, 1});
    // The frame is replaced after the selection has made the group, so the axis comes from this
    // matrix and not from the one the group was created with.
    group->transform = frame;
    document_->SetCurrentControlPoint(Point(4), -1);
    // The positions are copied now because the lathe removes the profile's points.
    const Vec3 profile[3] = {Point(4)->position, Point(5)->position, Point(6)->position};
    document_->OnLathe();
    const std::vector<ListNode*> nodes = ClipNodes(model_->splines);
    const Matrix34 inverse = frame.InverseRigid();
    for (std::size_t l = 0; l < 3; ++l) {
        // Turning about the frame's Y axis keeps a point's height along that axis and its distance
        // from it. Point 4 at (0, 5, 0) is (0, 0, -1) in the frame, so its ring must lie at height
        // 0 with radius 1.
        const Vec3 local = inverse.TransformPoint(profile[l]);
        for (ControlPoint* point : ClipRun(nodes[nodes.size() - 11 + l])) {
            const Vec3 at = inverse.TransformPoint(point->position);
            EXPECT_NEAR(at.y, local.y, 1e-4);
            EXPECT_NEAR(std::hypot(at.x, at.z), std::hypot(local.x, local.z), 1e-4);
        }
    }
}

TEST_F(SplineClipboardTest, ASinglePointTurnsTheProfileAboutTheWorldsYAxis) {
    MakeCurrent(6);
    document_->OnLathe();
    const std::vector<ListNode*> single = ClipNodes(model_->splines);
    // The third ring comes from point 6 at (5, 10, 0): height 10 and radius 5 about the world's
    // axis. A group of a single point therefore does not lend its own frame.
    for (ControlPoint* point : ClipRun(single[single.size() - 11 + 2])) {
        EXPECT_NEAR(point->position.y, 10, 1e-4);
        EXPECT_NEAR(std::hypot(point->position.x, point->position.z), 5, 1e-4);
    }
}

TEST_F(SplineClipboardTest, TheTangentMagnitudeBulgesFewSectionsIntoACircle) {
    struct Case {
        int sections;
        float magnitude;
    };
    // The factor shrinks towards 1 as the sections increase. The pair 16 and 17 marks the
    // boundary: 16 sections still bulge a little, while from 17 the expected value is plainly 1.
    for (const Case& each :
         {Case{16, 1.0508f}, Case{8, 1.109f}, Case{4, 1.674f}, Case{17, 1}, Case{100, 1}})
        EXPECT_NEAR(LatheTangentMagnitude(each.sections), each.magnitude, 1e-3) << each.sections;
}

TEST_F(SplineClipboardTest, ALatheThatRunsOutOfMemoryLeavesTheModelAsItWas) {
    const std::string before = Saved();
    const std::uint32_t counter = model_->greatestCPID;
    // LatheSpline is called directly so that its result can be seen. A failure must also return
    // the identifiers it took, which is why the counter is compared along with the saved text.
    FailNextGeneralAllocs(1);
    EXPECT_EQ(LatheSpline(*model_, Point(2), IdentityMatrix(), 8, *Point(2)->segment), 0);
    EXPECT_EQ(model_->greatestCPID, counter);
    EXPECT_EQ(Saved(), before);
}

// ---- Copy, Cut and Paste

TEST_F(SplineClipboardTest, CopyTakesWholeRunsClosedLoopsAndStacksButNoLonePoint) {
    // Point 2 is chosen without 1 or 3, so it is a run of one: it is not copied and loses its
    // selection mark. The loop 4-5-6, 7-8 and 9-10 are copied in the order they were selected, not
    // in the order of the model's spline list.
    Select({4, 5, 6, 2, 7, 8, 9, 10});
    ASSERT_EQ(document_->CopySelectionToClipboard(), 1);
    EXPECT_FALSE(Point(2)->flags & CP_IN_LIST);
    EXPECT_TRUE(Point(4)->flags & CP_IN_LIST);
    const std::vector<ListNode*> nodes = ClipNodes(GetSplineClipboard().splines);
    ASSERT_EQ(nodes.size(), 3u);
    const std::vector<ControlPoint*> loop = ClipRun(nodes[0]);
    ASSERT_EQ(loop.size(), 3u);
    EXPECT_TRUE(ClipIsClosed(nodes[0]));
    // On the clipboard the copies keep the identifiers of their sources; new numbers are a matter
    // for the paste.
    EXPECT_EQ(loop[0]->cpid, 4u);
    EXPECT_EQ(loop[1]->cpid, 5u);
    EXPECT_EQ(loop[2]->cpid, 6u);
    EXPECT_TRUE(loop[2]->flags & CP_LOOP_END);
    EXPECT_FALSE(loop[0]->flags & CP_LOOP_END);
    ExpectNear(loop[2]->position, {5, 10, 0});
    // 7 and 9 stand in the stack 2-7-9: without 2 their copies make a stack of two.
    const std::vector<ControlPoint*> seven = ClipRun(nodes[1]);
    const std::vector<ControlPoint*> nine = ClipRun(nodes[2]);
    ASSERT_EQ(seven.size(), 2u);
    ASSERT_EQ(nine.size(), 2u);
    EXPECT_EQ(seven[0]->cpid, 7u);
    EXPECT_EQ(nine[0]->cpid, 9u);
    EXPECT_EQ(nine[0]->stackPrev, seven[0]);
    EXPECT_EQ(seven[0]->stackNext, nine[0]);
    EXPECT_EQ(nine[0]->positionOwner, seven[0]);
    EXPECT_EQ(seven[0]->segment, nullptr);
    // The source network is untouched.
    EXPECT_EQ(Point(9)->stackPrev, Point(7));
    EXPECT_EQ(Point(7)->stackPrev, Point(2));
}

TEST_F(SplineClipboardTest, PastingIntoAnEmptyModelKeepsIdentifiersAndBringsTheImageMaps) {
    // The image is put beside the model before the model is opened, so that the decal can find it.
    WriteScratch("Label.tga", ReadWholeFile(ExamplePath("Label.tga")));
    Open("Labelled.mdl");
    std::vector<std::uint32_t> all;
    for (std::uint32_t cpid = 1; cpid <= 16; ++cpid)
        all.push_back(cpid);
    Select(all);
    ASSERT_EQ(model_->FindPatches(), 1);
    const int sourcePlaced = EntriesOnPatches(*model_);
    ASSERT_EQ(document_->CopySelectionToClipboard(), 1);
    ASSERT_NE(GetSplineClipboard().surfaces, nullptr);
    // The copied image maps have no parent, since the clipboard belongs to no model. After the
    // paste the new model must be their parent.
    EXPECT_EQ(GetSplineClipboard().surfaces->GetParent(), nullptr);
    project_->DeselectCurrentObject(false);

    FigureCache* empty = project_->GetObjectsFolder()->NewModel(false);
    ASSERT_NE(empty, nullptr);
    CFigureDoc target;
    ASSERT_TRUE(target.BuildModelScene(empty, false));
    ASSERT_EQ(target.PasteSplines(Vec3(0, 0, 0)), 1);
    std::vector<std::uint32_t> pasted;
    ForEachModelPoint(empty->splines, [&](ControlPoint* point) {
        pasted.push_back(point->cpid);
        EXPECT_TRUE(point->flags & CP_IN_LIST);
        EXPECT_NE(point->segment, nullptr);
    });
    ASSERT_EQ(pasted.size(), 16u);
    EXPECT_EQ(std::vector<std::uint32_t>(pasted.begin(), pasted.begin() + 6),
              (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    // An empty model takes the copies' own identifiers, 1 to 16, and its counter has to follow so
    // that the next new point does not repeat one.
    EXPECT_EQ(empty->greatestCPID, 16u);
    ASSERT_EQ(empty->FindPatches(), 1);
    EXPECT_EQ(empty->patches.count, 6);
    auto* decal = dynamic_cast<Surface*>(empty->firstSurface);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->GetParent(), empty);
    // Every entry comes across; those whose keys run as the fresh patches' corners do sit on
    // them. The patch 3-4-5-13, turned round by the fresh search, and the key of no patch
    // (2-8-4-2) wait on the map, as after any search that finds a patch turned.
    int waiting = 0;
    for (SurfacePatchEntry* entry = decal->entries; entry; entry = entry->next)
        ++waiting;
    // The source had one entry whose key matches no patch, so it was missing from the count there.
    // Counting both the placed and the waiting entries here gives one more.
    EXPECT_EQ(EntriesOnPatches(*empty) + waiting, sourcePlaced + 1);
    EXPECT_EQ(EntriesOnPatches(*empty), 3);
    // The pasted points are still selected, so the selection is dropped before the local target
    // document is destroyed at the end of the test.
    project_->DeselectCurrentObject(false);
}

TEST_F(SplineClipboardTest, PastingIntoAModelWithSplinesNumbersAfterItsGreatestIdentifier) {
    // A file may hold identifiers above the copies' old placeholder.
    Point(14)->cpid = 150000000;
    // The counter is raised by hand together with the point's identifier, because new numbers are
    // taken from the counter.
    model_->greatestCPID = 150000000;
    Select({4, 5, 6, 7, 8});
    ASSERT_EQ(document_->CopySelectionToClipboard(), 1);
    const std::string before = Saved();
    const std::size_t splines = ClipNodes(model_->splines).size();
    for (int paste = 0; paste < 2; ++paste)
        ASSERT_EQ(document_->PasteSplines(Vec3(1, 2, 3)), 1);
    const std::vector<ListNode*> nodes = ClipNodes(model_->splines);
    // Each paste appends two splines, 4-5-6 and 7-8, with five points in all. Two pastes therefore
    // give four nodes and the numbers 150000001 to 150000010 without a gap.
    ASSERT_EQ(nodes.size(), splines + 4);
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = splines; i < nodes.size(); ++i)
        for (ControlPoint* point : ClipRun(nodes[i]))
            numbers.push_back(point->cpid);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t n = 150000001; n <= 150000010; ++n)
        expected.push_back(n);
    EXPECT_EQ(numbers, expected);
    // Point 4 lies at (0, 5, 0), and the paste offset (1, 2, 3) takes its copy to (1, 7, 3).
    ExpectNear(ClipRun(nodes[splines])[0]->position, {1, 7, 3});
    EXPECT_EQ(model_->firstSurface, nullptr);
    ASSERT_NE(NewestGroup(), nullptr);
    // The newest group belongs to the second paste, whose splines start two nodes after the first
    // one's. Each paste is an undo step of its own, so two undos are needed to reach the text
    // taken before them.
    EXPECT_EQ(NewestGroup()->controlPoints->item, ClipRun(nodes[splines + 2])[0]);
    Undo(*model_);
    Undo(*model_);
    EXPECT_EQ(Saved(), before);
}

TEST_F(SplineClipboardTest, CutDeletesTheSelectionEvenWhenItsCopyFails) {
    const std::string before = Saved();
    Select({4, 5, 6});
    // The failure hits the copy. The clipboard stays empty, yet the points are still deleted, and
    // that deletion has its undo records, so one undo brings them back.
    FailNextGeneralAllocs(1);
    document_->OnCut();
    EXPECT_EQ(GetSplineClipboard().splines, nullptr);
    EXPECT_EQ(Point(4), nullptr);
    EXPECT_EQ(Point(5), nullptr);
    EXPECT_EQ(Point(6), nullptr);
    Undo(*model_);
    EXPECT_EQ(Saved(), before);

    Select({4, 5, 6});
    document_->OnCut();
    ASSERT_NE(GetSplineClipboard().splines, nullptr);
    EXPECT_EQ(Point(5), nullptr);
    document_->OnPaste();
    const std::vector<ListNode*> nodes = ClipNodes(model_->splines);
    ASSERT_EQ(ClipRun(nodes.back()).size(), 3u);
    EXPECT_TRUE(ClipIsClosed(nodes.back()));
    // Point 5 was at (5, 5, 0), so a paste by command puts the copies where their sources stood.
    ExpectNear(ClipRun(nodes.back())[1]->position, {5, 5, 0});
}

TEST_F(SplineClipboardTest, APasteThatRunsOutOfMemoryAppendsNothing) {
    Select({4, 5, 6});
    ASSERT_EQ(document_->CopySelectionToClipboard(), 1);
    const std::string before = Saved();
    // The step marker's record and the first pasted spline's node.
    FailNextGeneralAllocs(2);
    EXPECT_EQ(document_->PasteSplines(Vec3(0, 0, 0)), 0);
    EXPECT_EQ(Saved(), before);
}

// ---- Extrude

TEST_F(SplineClipboardTest, ExtrudeExtendsASplineEndOntoItsCopyAndLeavesTheCopiesSelected) {
    // A file may leave any flag bit on a point, the extrusion's old mark of new points too.
    Point(8)->flags |= 0x100;
    const std::string before = Saved();
    // 10 ends the spline 9-10 without its neighbour: a run of one, not copied.
    Select({2, 3, 10});
    document_->OnExtrude();
    // The mark left on 8 by the file must not be mistaken for one made by this extrusion. Point 10
    // gets no copy, so nothing may be stacked on it either.
    EXPECT_FALSE(Point(10)->flags & 0x100);
    EXPECT_EQ(Point(10)->stackNext, nullptr);
    ControlPoint* current = GetCurrentControlPoint();
    ASSERT_NE(current, nullptr);
    // Headless, the tree makes no group current, so the current point then made a group of its
    // own after the copies' group.
    GroupObject* group = Groups().size() >= 2 ? Groups()[Groups().size() - 2] : nullptr;
    ASSERT_NE(group, nullptr);
    std::vector<ControlPoint*> selected;
    for (ListNode* node = group->controlPoints; node; node = node->next)
        selected.push_back(node->item);
    // The run 2-3 gives two copies, joined to each other in the same order. They become the
    // selection, the first of them the current point, and the sources lose their marks.
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(current, selected[0]);
    EXPECT_EQ(selected[0]->next, selected[1]);
    for (ControlPoint* copy : selected) {
        EXPECT_TRUE(copy->flags & CP_IN_LIST);
        EXPECT_GT(copy->cpid, 14u);
        EXPECT_NE(copy->segment, nullptr);
    }
    EXPECT_FALSE(Point(2)->flags & CP_IN_LIST);
    // 3 ended its spline: the spline goes on by one point, stacked on 3's copy.
    ControlPoint* extension = Point(3)->next;
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->next, nullptr);
    EXPECT_EQ(extension->stackPrev, selected[1]);
    EXPECT_EQ(extension->positionOwner, selected[1]);
    // 2's stack holds 9, which starts the spline 9-10: that spline starts on 2's copy now.
    EXPECT_EQ(Point(9)->prev->stackPrev, selected[0]);
    // A point has been put in front of 9, so the spline's node must now name that point; a walk
    // from the node would otherwise start at 9 and miss it.
    EXPECT_EQ(FindSplineOfControlPoint(model_->splines, Point(9))->item, Point(9)->prev);

    const std::string after = Saved();
    Undo(*model_);
    EXPECT_EQ(Saved(), before);
    ASSERT_NE(Point(8), nullptr);
    Redo(*model_);
    EXPECT_EQ(Saved(), after);
}

TEST_F(SplineClipboardTest, ExtrudingAMiddlePieceConnectsEachPointByASplineOfTwo) {
    const std::size_t splines = ClipNodes(model_->splines).size();
    // Points 4 and 5 lie on a closed spline, which has no end to extend, so each gets a connector
    // instead. The copied run is appended first and the connectors follow in the order of the
    // points.
    Select({4, 5});
    document_->OnExtrude();
    const std::vector<ListNode*> nodes = ClipNodes(model_->splines);
    // The copy 4'-5' and two connectors 4-4' and 5-5'.
    ASSERT_EQ(nodes.size(), splines + 3);
    const std::vector<ControlPoint*> copy = ClipRun(nodes[splines]);
    ASSERT_EQ(copy.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // A connector has two points of its own, one stacked on the source and one on the copy.
        // For i = 0 it runs from 4 to 4', for i = 1 from 5 to 5'.
        const std::vector<ControlPoint*> connector = ClipRun(nodes[splines + 1 + i]);
        ASSERT_EQ(connector.size(), 2u);
        EXPECT_EQ(connector[0]->stackPrev, Point(4 + std::uint32_t(i)));
        EXPECT_EQ(connector[1]->stackPrev, copy[i]);
    }
}

TEST_F(SplineClipboardTest, AnExtrusionThatRunsOutOfMemoryTakesItsSplineEndsBackOut) {
    const std::string before = Saved();
    const std::uint32_t counter = model_->greatestCPID;
    std::vector<ControlPoint*> sources;
    for (std::uint32_t cpid : {2u, 3u, 4u, 5u}) {
        sources.push_back(Point(cpid));
        // The selection marks are set by hand because the copying step is called directly here,
        // without the document's command that works from a selection.
        Point(cpid)->flags |= CP_IN_LIST;
    }
    // The end of the spline list is kept apart from the link the calls work with. It marks where
    // the copies begin, so deleting from there removes what was appended and leaves the model's
    // own splines.
    ListNode** end = SplineListEnd(*model_);
    ListNode** link = end;
    SplineCopies copies;
    ASSERT_EQ(CopyCPsToSplines(link, sources, copies, *model_), 1);
    // 2 and 3 extend the splines 9-10 and 1-2-3; the connector of 4 gets no node.
    FailNextGeneralAllocs(1);
    std::vector<ControlPoint*> extensions;
    EXPECT_EQ(ConnectExtrusion(link, copies, *model_, extensions), 0);
    // The ends already added to 9-10 and 1-2-3 sit inside the model's own splines, where deleting
    // the appended ones would not reach them. ConnectExtrusion must unlink them itself. The copies
    // and the counter are left to the caller, as the next two lines show.
    EXPECT_TRUE(extensions.empty());
    DeleteSplineList(*end);
    model_->greatestCPID = counter;
    EXPECT_EQ(FindSplineOfControlPoint(model_->splines, Point(9))->item, Point(9));
    EXPECT_EQ(Point(3)->next, nullptr);
    EXPECT_EQ(Saved(), before);
}

// ---- Flip Normals

TEST_F(SplineClipboardTest, FlipNormalsTurnsPatchesWithFourSelectedCornersAndIsNotUndone) {
    WriteScratch("Label.tga", ReadWholeFile(ExamplePath("Label.tga")));
    Open("Labelled.mdl");
    // Found afresh, the patches' corners are the points on the splines of their edges.
    model_->modelFlags |= kModelPatchesStale;
    ASSERT_EQ(model_->FindPatches(), 1);
    // Lists each patch's corner identifiers in their stored order, so a patch whose corners run
    // the other way round shows up as a difference.
    const auto corners = [this] {
        std::vector<std::vector<std::uint32_t>> all;
        for (std::int32_t i = 0; i < model_->patches.count; ++i) {
            std::vector<std::uint32_t> ids;
            for (const ControlPoint* corner : model_->GetPatch(i)->corners)
                ids.push_back(corner->cpid);
            all.push_back(ids);
        }
        return all;
    };
    // Resave is used here and not Saved, since the patches are caches that the other leaves out.
    // The text runs up to the closing tag, without it.
    const auto patchBlock = [this] {
        const std::string saved = Resave(*model_);
        return saved.substr(saved.find("[PATCHES]"),
                            saved.find("[ENDPATCHES]") - saved.find("[PATCHES]"));
    };
    const std::vector<std::vector<std::uint32_t>> start = corners();
    const std::string startBlock = patchBlock();
    // The top's corners with the points stacked on them.
    Select({3, 4, 5, 13, 11, 14, 15, 16});
    document_->OnFlipNormals();
    const std::vector<std::vector<std::uint32_t>> flipped = corners();
    int turned = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (flipped[i] == start[i])
            continue;
        ++turned;
        std::vector<std::uint32_t> sorted;
        // A patch may name any member of the stack at its corner, so each corner is reduced to its
        // stack's base before comparing. Sorting then removes the order, which is just what
        // flipping changes.
        for (const ControlPoint* corner : model_->GetPatch(std::int32_t(i))->corners)
            sorted.push_back(const_cast<ControlPoint*>(corner)->StackHead()->cpid);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::uint32_t>{3, 4, 5, 13}));
    }
    // One patch has all four of its corners among the selected points; the other patches must keep
    // their corner order.
    EXPECT_EQ(turned, 1);
    EXPECT_NE(patchBlock(), startBlock);
    EXPECT_FALSE(CanUndo(*model_));
    // Flipping twice gives the first order back. As no undo step is recorded, a second flip is how
    // the change is reversed.
    document_->OnFlipNormals();
    EXPECT_EQ(corners(), start);
    EXPECT_EQ(patchBlock(), startBlock);
}

} // namespace
