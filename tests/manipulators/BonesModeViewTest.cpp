// The example box in bones mode in a left model view of the program, off screen: "Lid"
// selected and its end dragged, a new bone dragged out from Lid's end in the add-bone mode,
// the project saved and the model read again; the view's picture looked at.
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/Angles.h"
#include "foundation/ModeContainer.h"
#include "foundation/ViewProjection.h"
#include "framework/ViewWindow.h"
#include "manipulators/BoneCacheForms.h"
#include "manipulators/BonesMode.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// Drives a real program instance through one long editing story on a model shown in a figure of
// its own scene. Mouse input goes from Qt test events to the view window, and from there to the
// bone manipulators or the add-bone press. The fixture turns model points into window pixels, so
// each drag is aimed at where a handle stands at that moment. The steps build on one another: the
// bone added in the second step hangs on the Lid that the first one moved, and later steps move
// both. The end compares the saved file with the bones in memory, so nothing may edit them between
// saving and reading.
constexpr int kBonesLeftViewKind = 2;

// A model window's document: it edits the model and shows it on its own scene's figure.
class BonesModelDocument : public CVeskDoc {
public:
    // The scene comes in as a bare pointer because the fixture's unique_ptr owns it. The document
    // has to be closed before that scene goes, which TearDown does.
    BonesModelDocument(FigureCache* model, Chor* ownScene) : model_(model) {
        rootObject = model;
        scene = ownScene;
    }
    // The model and everything in it.
    bool IsDocumentOf(const VeskObject* object) override {
        // Climbs from the object to its ancestors until the model turns up. The model itself
        // counts as its own, and a null object skips the loop and answers false.
        for (; object; object = object->GetParent())
            if (object == model_)
                return true;
        return false;
    }

private:
    FigureCache* model_;
};

// The model view as the modeler will make it, in bones mode: a selected stored bone gets its
// bone-cache manipulator, and the add-bone mode's press adds a bone.
class BonesModelView : public CVeskView {
public:
    explicit BonesModelView(Figure* shown) : CVeskView(new ModelRenderInfo), figure_(shown) {
        // The kind is what makes this a left view looking along X, so the rotate step in the test
        // can turn Lid about its X axis with a circular mouse path in the window.
        renderInfo->viewKind = kBonesLeftViewKind;
        renderInfo->viewMode.SetMode(kViewModeBones);
    }
    void OnDraw() override { DrawView(); }
    void ZoomToFit() override { FitViewToBounds({-2, -2}, {14, 14}); }
    // A null object fails the cast as well, so it takes the base class's path together with
    // objects that are not bones.
    void OnObjectSelected(VeskObject* object) override {
        if (auto* cache = dynamic_cast<BoneCache*>(object))
            MakeBoneCacheManipulator(*this, *figure_, cache);
        else
            CVeskView::OnObjectSelected(object);
    }
    // The add-bone call is handed the view and the figure but no coordinates, so the press
    // position has to be stored in lastMouseX and lastMouseY first. The press then ends here and
    // never reaches the base class, which would treat it as an ordinary click. In other command
    // modes the base class gets the press untouched.
    void OnLeftButtonDown(int x, int y) override {
        if (GetApp().CommandMode.GetMode() == kCommandModeAddBone) {
            lastMouseX = x;
            lastMouseY = y;
            OnAddBoneLButtonDown(*this, *figure_);
            return;
        }
        CVeskView::OnLeftButtonDown(x, y);
    }

private:
    Figure* figure_;
};

void ExpectNearVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Searches depth first: a child is tested, then its whole subtree, before the next sibling. Type
// and title must both match, so an object of another type with the same title is passed over while
// its children are still searched. Where two objects match, the first one met wins. The top object
// itself is not tested, and null means no match.
template <class Kind> Kind* FindTitled(VeskObject* top, const char* title) {
    for (VeskObject* child = top->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* found = dynamic_cast<Kind*>(child);
            found && child->GetName().GetTitle().Equals(String(title)))
            return found;
        if (Kind* deeper = FindTitled<Kind>(child, title))
            return deeper;
    }
    return nullptr;
}

class BonesModeViewTest : public ::testing::Test {
protected:
    // The order matters: the program must be running before its main frame and project can be
    // asked for, and the figure must exist before the view that shows it. A failed ASSERT leaves
    // SetUp early with the later pointers still null, which is why TearDown tests main and app.
    void SetUp() override {
        // Working on copies lets the test save the project without changing the example files.
        for (const auto& entry : std::filesystem::directory_iterator(ExamplePath("")))
            std::filesystem::copy(entry.path(), folder.Path() / entry.path().filename());
        host.ScriptKeyState(false, false, false, false, false);
        host.SetAnswerNoToEverything(true);
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder.Path() / "profile.ini").string());
        options.automation = true;
        options.document = (folder.Path() / "Studio.prj").string();
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 800);
        main->show();
        box = FindTitled<FigureCache>(GetCurrentProject(), "Box");
        ASSERT_NE(box, nullptr);
        // The box is shown by a figure in this separate scene, while the cache being edited is
        // still the project's own.
        scene.reset(Chor::ChorWithFlag(false));
        figure = Figure::FigureFromCache(box, scene.get(), true);
        ASSERT_NE(figure, nullptr);
        figure->scriptFlags |= kScriptCurrent;
        scene->currentObject = figure;
        auto* document = new BonesModelDocument(box, scene.get());
        document->SetTitle("Box");
        // Joining the open documents is what lets CloseAllDocuments in TearDown reach this
        // document.
        GetOpenDocuments().Add(document);
        view = new BonesModelView(figure);
        document->AddView(view);
        frame = new CChildFrame;
        frame->CreateView(view);
        main->AddChildFrame(frame);
        frame->show();
        window = view->GetViewWindow();
        // Grows or shrinks the frame by what the view window lacks, since the borders' size is not
        // known here. With a frame of 660 by 520 round a window of 644 by 484, the frame becomes
        // 656 by 516 and the window 640 by 480.
        frame->resize(frame->size() + QSize(640, 480) - window->size());
        // Lets the resize reach the window before ZoomToFit, which has to fit the box to the final
        // size.
        QApplication::processEvents();
        view->OnInitialUpdate();
        view->ZoomToFit();
        QApplication::processEvents();
    }
    // GoogleTest runs this even after a fatal failure in SetUp or in the test. The command mode
    // goes back to edit first, in case the test stopped while adding a bone. Documents close next,
    // while the scene they point to is still alive, then the main frame, and the program exits
    // last.
    void TearDown() override {
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        if (main) {
            CloseAllDocuments();
            main->close();
        }
        if (app)
            app->ExitInstance();
    }
    // Sets the project's current object before the views hear of the selection. The view's
    // manipulator answers to that last step, so read HeadManipulator after this returns and not
    // before.
    void Select(VeskObject* object) {
        GetCurrentProject()->SetCurrentObject(object);
        host.Workspace().ShowObjectProperties(object);
        // What selecting a stored bone tells the views (the bone pages' selection).
        SelectObjectInViews(object);
        QApplication::processEvents();
    }
    // Goes from model space to view space, then projects in place to window coordinates and rounds
    // to the nearest pixel. The answer holds just for the present view and the point's present
    // position, so it is asked for again after each edit.
    QPoint WindowOf(const Vec3& model) {
        Vec3 point = view->renderInfo->worldToView.TransformPoint(model);
        view->renderInfo->ProjectViewPoint(point);
        return QPoint(int(std::lround(point.x)), int(std::lround(point.y)));
    }
    // Presses at the first point, moves through the others and releases at the last. The list must
    // not be empty, because the release reads its last element. Ctrl is reported through the
    // host's scripted key state, and the Qt events themselves carry no modifier.
    void DragFrom(QPoint from, std::initializer_list<QPoint> to, bool control = false) {
        host.ScriptKeyState(false, control, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (QPoint point : to)
            QTest::mouseMove(window, point);
        // The scripted state is cleared before the release event, so the handler of the release
        // already finds the keys and buttons up.
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, *(to.end() - 1));
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order: the scene goes before the program, the program
    // before the host it was built on, and the scratch folder last.
    ScratchFolder folder;
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
    FigureCache* box = nullptr;
    std::unique_ptr<Chor> scene;
    Figure* figure = nullptr;
    CChildFrame* frame = nullptr;
    BonesModelView* view = nullptr;
    ViewWindow* window = nullptr;
};

TEST_F(BonesModeViewTest, LidIsEditedABoneAddedAndTheModelKeepsThem) {
    auto* lid = FindTitled<BoneCache>(box, "Lid");
    ASSERT_NE(lid, nullptr);
    Select(lid);
    auto* manipulator = dynamic_cast<BoneCacheManipulator*>(view->HeadManipulator());
    ASSERT_NE(manipulator, nullptr);
    EXPECT_EQ(manipulator->Cache(), lid);

    // Lid's end dragged up the screen; its roll handle turns with it.
    const Vec3 endBefore = lid->end;
    const QPoint end = WindowOf(lid->end);
    // Window y grows downward, so the negative offsets drag the end 20 pixels up in two moves.
    DragFrom(end, {end + QPoint(0, -10), end + QPoint(0, -20)});
    EXPECT_FALSE(lid->end.Equals(endBefore));
    // Both end and rollHandle are positions, so the pivot is taken off to get directions. The roll
    // arm must stay at right angles to the bone and 0.4 of its length: a bone 5 long has an arm of
    // 2.
    const Vec3 bone = lid->end - lid->pivot, roll = lid->rollHandle - lid->pivot;
    EXPECT_NEAR(roll.Dot(bone), 0, 1e-3f);
    EXPECT_NEAR(roll.Length(), 0.4f * bone.Length(), 1e-3f);

    // In the add-bone mode a drag from two pixels beside Lid's end makes "Bone1" on Lid.
    GetApp().CommandMode.SetMode(kCommandModeAddBone);
    // Lid's end was moved by the first drag, so its window position is worked out anew.
    const QPoint lidEnd = WindowOf(lid->end);
    DragFrom(lidEnd + QPoint(2, 0), {lidEnd + QPoint(20, 0), lidEnd + QPoint(40, 0)});
    auto* added = FindTitled<BoneCache>(box, "Bone1");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetParent(), lid);
    EXPECT_TRUE(added->boneFlags & kBoneChained);
    // The press was two pixels off, yet the pivot must equal Lid's end exactly: the new bone snaps
    // to the end it chains to and does not start under the mouse.
    EXPECT_TRUE(added->pivot.Equals(lid->end));
    EXPECT_FALSE(added->end.Equals(added->pivot));
    auto* current = dynamic_cast<BoneCacheManipulator*>(view->HeadManipulator());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Cache(), added);
    // Adding one bone ends the add-bone mode. Without that, the drags below would go on making
    // bones instead of moving handles.
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);
    // The shown figure must have gained a bone for the new cache too, not just the model.
    EXPECT_NE(figure->FindByCache(added), nullptr);

    // T, then a Ctrl drag along Lid's Y axis: Lid, Bone1 and their points move together.
    Select(lid);
    view->OnTranslateMode();
    auto* translate = dynamic_cast<TranslateBoneCacheManipulator*>(view->HeadManipulator());
    ASSERT_NE(translate, nullptr);
    ControlPoint* lidPoint = lid->AsSegmentCache()->controlPoints->item;
    const Vec3 pointBefore = lidPoint->position, lidPivot = lid->pivot, addedEnd = added->end;
    // The test counts on place 15 of the handles being the one for the Y axis; a new order of
    // handles in the manipulator needs a new index here.
    const QPoint yHandle = WindowOf(translate->handles[15].position);
    DragFrom(yHandle, {yHandle + QPoint(0, -10), yHandle + QPoint(0, -20)}, true);
    const Vec3 moved = lid->pivot - lidPivot;
    // Guards the comparisons after it: if the drag did nothing, zero would equal zero and they
    // would pass.
    EXPECT_GT(moved.Length(), 0.1f);
    // The pivot's shift is the yardstick. If Lid's pivot moved by (0, 1.5, 0), the end of Bone1
    // and Lid's first control point must have moved by the same amount.
    ExpectNearVec(added->end - addedEnd, moved);
    ExpectNearVec(lidPoint->position - pointBefore, moved);
    ExpectNearVec(added->pivot, lid->end);

    // R, then handle 1 turned a quarter round the pivot on the screen: about Lid's X axis,
    // which the left view looks along.
    view->OnRotateMode();
    auto* rotate = dynamic_cast<RotateBoneCacheManipulator*>(view->HeadManipulator());
    ASSERT_NE(rotate, nullptr);
    const Vec3 directionBefore = lid->end - lid->pivot;
    const QPoint centre = WindowOf(lid->pivot);
    const QPoint grab = WindowOf(rotate->handles[1].position);
    const float dx = float(grab.x() - centre.x()), dy = float(grab.y() - centre.y());
    // Turns the grabbed offset about the pivot in window pixels. As y runs downward, a positive
    // angle looks clockwise: an offset of (40, 0) turned by 90 degrees becomes (0, 40), straight
    // below the pivot.
    auto turned = [&](float degrees) {
        const float a = degrees / kDegreesPerRadian;
        return centre + QPoint(int(std::lround(dx * std::cos(a) - dy * std::sin(a))),
                               int(std::lround(dx * std::sin(a) + dy * std::cos(a))));
    };
    DragFrom(grab, {turned(30), turned(60), turned(90)});
    const Vec3 directionAfter = lid->end - lid->pivot;
    const float cosine =
        directionBefore.Dot(directionAfter) / (directionBefore.Length() * directionAfter.Length());
    // A quarter turn leaves the old and new directions at right angles, so their cosine is near 0.
    // The tolerance of 0.05 allows about 3 degrees for handles rounded to whole pixels. The sense
    // of the turn is not tested, as both ways give 0.
    EXPECT_NEAR(cosine, 0, 0.05f);
    ExpectNearVec(added->pivot, lid->end);

    // The picture of the view.
    view->DrawNow();
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    ASSERT_TRUE(
        picture.save(QString::fromStdString((folder.Path() / "bones.png").string()), "PNG"));
    // The scratch picture is always written; this second copy is made just when the variable names
    // a folder, and a failure to write it does not fail the test.
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
        picture.save(QString::fromStdString(std::string(keep) + "/bones_mode_box.png"), "PNG");
    // Looks at every second pixel in both directions and stops at the first that differs from the
    // top left corner. A picture of one flat colour fails.
    bool twoColours = false;
    for (int y = 0; y < picture.height() && !twoColours; y += 2)
        for (int x = 0; x < picture.width() && !twoColours; x += 2)
            twoColours = picture.pixel(x, y) != picture.pixel(0, 0);
    EXPECT_TRUE(twoColours);

    // Saved and read again: the bones as they were left, to the digits the model file keeps.
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    // A container of its own makes the call load the file, where the project's container could
    // answer with the model already in memory.
    ObjectCacheContainer elsewhere;
    String path((folder.Path() / "Box.mdl").string().c_str());
    FigureCache* reread = FindOrLoadModelFile(path, &elsewhere, false);
    ASSERT_NE(reread, nullptr);
    for (BoneCache* kept : {lid, added}) {
        auto* again = FindTitled<BoneCache>(reread, kept->GetName().GetTitle().CStr());
        ASSERT_NE(again, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((&again->pivot.x)[i], (&kept->pivot.x)[i], 1e-4f);
            EXPECT_NEAR((&again->end.x)[i], (&kept->end.x)[i], 1e-4f);
            EXPECT_NEAR((&again->rollHandle.x)[i], (&kept->rollHandle.x)[i], 1e-4f);
        }
        // The mask limits the comparison to the chained bit, so a difference in other flags does
        // not fail here.
        EXPECT_EQ(again->boneFlags & kBoneChained, kept->boneFlags & kBoneChained);
    }
}

} // namespace
