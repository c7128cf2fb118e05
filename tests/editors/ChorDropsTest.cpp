// Drops into a choreography in the running program, off screen: where a drop lands in views
// from several angles, the keys it sets, model files from a library or the desktop, objects
// dropped on the choreography's item in the tree, and actions and poses dropped on a placed
// model's item.
#include "ChorWindowFixture.h"

#include "animation/ActionCache.h"
#include "animation/ChannelItem.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "foundation/ViewProjection.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cmath>
#include <fstream>
#include <string>

namespace {

// Drops models, files, actions and poses on the choreography window or on tree items and checks
// the placed objects and keys that result. Each test begins with OpenStage, which opens the
// choreography and finds box2, an already placed Box; LookFrom then sets the view that decides
// where a mouse position lies in the scene. Most tests call the drop methods directly, while
// DragFileOnto goes through Qt's drag events. Results are read from child and model counts, the
// project's current object and the channels.
constexpr int kDropFrontView = 0;
constexpr int kDropTopView = 4;
constexpr int kDropUserView = 6;

class ChorDropsTest : public ChorWindowFixture {
protected:
    // An ASSERT returns only from the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void OpenStage() {
        stage = Stage();
        ASSERT_NE(stage, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenChor(*stage));
        box2 = Placed(*stage, "Shortcut to Box (2)");
        ASSERT_NE(box2, nullptr);
    }
    // The angles are stored before the view kind is chosen, and the view is drawn at once so that
    // later projections use the new view.
    void LookFrom(int kind, float a = 0, float b = 0, float c = 0) {
        RenderInfo& context = *chorView->renderInfo;
        context.userViewAngles[0] = a;
        context.userViewAngles[1] = b;
        context.userViewAngles[2] = c;
        chorView->SetViewAngle(kind);
        chorView->DrawNow();
    }
    // Goes the opposite way to GetDropPoint, from world to view space and then to window pixels.
    // ProjectViewPoint overwrites the point in place.
    QPointF WindowOf(const Vec3& world) {
        Vec3 point = chorView->renderInfo->worldToView.TransformPoint(world);
        chorView->renderInfo->ProjectViewPoint(point);
        return QPointF(point.x, point.y);
    }
    int CountModels() {
        int count = 0;
        // Looks only at direct children of the objects folder; each comparison adds 0 or 1.
        for (VeskObject* child = GetCurrentProject()->GetObjectsFolder()->GetFirstChild(); child;
             child = child->GetNextSibling())
            count += child->GetTypeId() == kTypeFigureCache;
        return count;
    }
    ChannelItem* PositionItem(ScriptObject& object, int index) {
        // An object that has never been keyed has no channel, which gives null here.
        return object.channel ? object.channel->FindItem(index) : nullptr;
    }
    // A drag of the local file over the view, dropped there when the view takes it: whether
    // the move showed a drop.
    bool DragFileOnto(const std::string& path, QPoint at) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QWidget* widget = chorView->GetWidget();
        // The events hold only a pointer to data, which is enough because sendEvent delivers
        // before it returns.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        // A refused move ends the drag, as on a real desktop, so no drop event is sent.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        return true;
    }

    // Both are filled in by OpenStage and belong to the project, so the fixture does not delete
    // them.
    Chor* stage = nullptr;
    ScriptObject* box2 = nullptr;
};

TEST_F(ChorDropsTest, TheDropPointLiesUnderTheMouseOnTheGroundOrAtViewDepthZeroEdgeOn) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    const QPoint mouse(170, 90);
    struct Case {
        const char* name;
        int kind;
        float angles[3];
        bool onGround;
    };
    for (const Case& c : {Case{"front", kDropFrontView, {0, 0, 0}, false},
                          Case{"top", kDropTopView, {0, 0, 0}, true},
                          Case{"turned", kDropUserView, {30, 40, 0}, true}}) {
        LookFrom(c.kind, c.angles[0], c.angles[1], c.angles[2]);
        const Vec3 point = chorView->GetDropPoint(mouse.x(), mouse.y());
        ASSERT_TRUE(IsFinite(point)) << c.name;
        const QPointF seen = WindowOf(point);
        EXPECT_NEAR(seen.x(), mouse.x(), 0.5) << c.name;
        EXPECT_NEAR(seen.y(), mouse.y(), 0.5) << c.name;
        // From the front the line of sight runs parallel to the ground and never meets it, so the
        // point is expected at view depth zero instead.
        if (c.onGround)
            EXPECT_NEAR(point.y, 0.0f, 1e-3f) << c.name;
        else
            EXPECT_NEAR(chorView->renderInfo->worldToView.TransformPoint(point).z, 0.0f, 1e-3f)
                << c.name;
    }
    // Nearly edge-on the ray runs along the ground: the ground's own point, never a far one.
    LookFrom(kDropUserView, 0.5f, 0, 0);
    // At a tilt of half a degree a line of sight travels about 115 units for each unit it falls,
    // so a true intersection could lie very far off. The result is exactly the origin, hence the
    // comparisons without tolerance.
    const Vec3 grazing = chorView->GetDropPoint(mouse.x(), mouse.y());
    EXPECT_EQ(grazing.x, 0.0f);
    EXPECT_EQ(grazing.y, 0.0f);
    EXPECT_EQ(grazing.z, 0.0f);
}

TEST_F(ChorDropsTest, ADroppedModelIsKeyedAtItsFrameAndPastTheFirstAtFrameOneToo) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    LookFrom(kDropTopView);
    auto* model = static_cast<FigureCache*>(static_cast<Figure*>(box2)->GetModel());
    // Frame 1 covers the case where the drop frame and the first frame are the same.
    for (float frame : {1.0f, 20.0f}) {
        chorView->SetViewTime(frame);
        ASSERT_EQ(host.Workspace().GetCurrentFrameTime(), frame);
        const int children = CountChorChildren(*stage);
        chorView->DropObject(model, 200, 120);
        ASSERT_EQ(CountChorChildren(*stage), children + 1);
        // A drop makes the new object current, which is how these tests get hold of it.
        auto* placed = dynamic_cast<Figure*>(GetCurrentProject()->GetCurrentObject());
        ASSERT_NE(placed, nullptr);
        // The view has not changed since the drop, so the same mouse position gives the same point
        // again.
        const Vec3 point = chorView->GetDropPoint(200, 120);
        for (int item = 0; item < 3; ++item) {
            ChannelItem* position = PositionItem(*placed, item);
            ASSERT_NE(position, nullptr) << frame;
            // Dropped at frame 1, each position item has a single key; dropped at 20, it has one
            // at 1 and one at 20.
            EXPECT_EQ(position->GetKeyCount(), frame == 1.0f ? 1 : 2) << frame;
            EXPECT_NE(position->FindKeyAt(1), nullptr) << frame;
            EXPECT_FLOAT_EQ(position->GetValueAt(frame), item == 0   ? point.x
                                                         : item == 1 ? point.y
                                                                     : point.z);
        }
    }
    // A placed object dropped on the view places another shortcut of its model; a pose or an
    // action is no object of the scene.
    EXPECT_TRUE(chorView->CanDropObject(box2));
    EXPECT_FALSE(chorView->CanDropObject(lift));
}

TEST_F(ChorDropsTest, ModelFilesPlaceShortcutsLoadingOnlyWhatTheProjectLacks) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    LookFrom(kDropTopView);
    // The extension alone decides, in either case of letters; no file is opened for this answer.
    EXPECT_TRUE(chorView->CanDropFile(String("/x/Robot.MDL")));
    EXPECT_FALSE(chorView->CanDropFile(String("/x/Lift.act")));

    const std::string boxFile = (folder.Path() / "Box.mdl").string();
    const int models = CountModels();
    const int children = CountChorChildren(*stage);
    chorView->DropFile(String(boxFile.c_str()), 150, 100);
    // Box is already loaded, so the drop adds a placed object but no second model; the pointer
    // comparison below confirms that the loaded one is used.
    EXPECT_EQ(CountModels(), models);
    ASSERT_EQ(CountChorChildren(*stage), children + 1);
    auto* placed = dynamic_cast<Figure*>(GetCurrentProject()->GetCurrentObject());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetModel(), box);

    // From the desktop: the same file is taken at the drop point; an action file shows no drop.
    ASSERT_TRUE(DragFileOnto(boxFile, QPoint(60, 60)));
    EXPECT_EQ(CountChorChildren(*stage), children + 2);
    EXPECT_FALSE(DragFileOnto((folder.Path() / "Lift.act").string(), QPoint(60, 60)));
    EXPECT_EQ(CountChorChildren(*stage), children + 2);

    // A file that is no model says so and places nothing.
    const std::string bad = (folder.Path() / "Broken.mdl").string();
    // The name ends in .mdl, so only reading the contents can show that this is no model.
    std::ofstream(bad) << "[MODEL]\r\nnot a model\r\n";
    // Keeps the error message from waiting for an answer; the host still records its text.
    host.SetAnswerNoToEverything(true);
    chorView->DropFile(String(bad.c_str()), 150, 100);
    EXPECT_EQ(CountChorChildren(*stage), children + 2);
    EXPECT_EQ(CountModels(), models);
    ASSERT_FALSE(host.MessagesShown().empty());
    EXPECT_EQ(host.MessagesShown().back(), "Invalid model file: " + bad);
}

TEST_F(ChorDropsTest, TheChoreographysItemTakesDefinitionsAndPlacedObjectsOnlyWithCtrl) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    // The result is 0 for a refusal, otherwise a code that is handed on to Drop as its last
    // argument.
    EXPECT_EQ(stage->AcceptsDrop(box, nullptr), 3);
    EXPECT_EQ(stage->AcceptsDrop(box2, nullptr), 0);
    EXPECT_EQ(stage->AcceptsDrop(lift, nullptr), 0);
    // The second flag is Ctrl; with it held, the placed box2 goes from refused to code 2.
    host.ScriptKeyState(false, true, false, false, false);
    EXPECT_EQ(stage->AcceptsDrop(box2, nullptr), 2);
    const int children = CountChorChildren(*stage);
    stage->Drop(box2, nullptr, 2);
    // Code 2 leaves the number of children alone, whereas code 3 below adds one.
    EXPECT_EQ(CountChorChildren(*stage), children);
    host.ScriptKeyState(false, false, false, false, false);

    stage->Drop(box, nullptr, 3);
    ASSERT_EQ(CountChorChildren(*stage), children + 1);
    auto* placed = dynamic_cast<Figure*>(GetCurrentProject()->GetCurrentObject());
    ASSERT_NE(placed, nullptr);
    // The stage already has a "Shortcut to Box (2)", so the next one is numbered 3.
    EXPECT_STREQ(placed->GetName().CStr(), "Shortcut to Box (3)");
    // Not placed: no keys, the default position.
    EXPECT_EQ(placed->channel, nullptr);
}

TEST_F(ChorDropsTest, ActionsLengthenTheSceneAndPosesKeyOnlyTheirBonesAtTheFrame) {
    ASSERT_NO_FATAL_FAILURE(OpenStage());
    auto* figure = static_cast<Figure*>(box2);
    EXPECT_EQ(figure->AcceptsDrop(lift, nullptr), 3);
    EXPECT_EQ(figure->AcceptsDrop(box, nullptr), 0);

    // Made short on purpose: the stage must grow from 10 to Lift's frame count, which shows that
    // the drop did it.
    stage->frameCount = 10;
    figure->Drop(lift, nullptr, 3);
    EXPECT_NE(figure->firstAction, nullptr);
    EXPECT_FLOAT_EQ(stage->frameCount, float(lift->frameCount));

    // A pose holding one bone, Lid, turned.
    PoseCache* pose = box->NewPose(false);
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(figure->AcceptsDrop(pose, nullptr), 1);
    auto* posed = new SkeletalChannel;
    // The title ties the channel to a bone: dropping the pose keys the bone of the same name.
    posed->SetName(String("Lid"));
    pose->AppendChild(posed);
    constexpr int kTurnItem = 4;
    posed->SetItemKey(kTurnItem, 1, 30.0f);
    // Drop takes no frame, so the view's time has to be set beforehand.
    chorView->SetViewTime(15);
    figure->Drop(pose, nullptr, 1);

    Bone* lid = FindBoneByName(figure, String("Lid"));
    Bone* base = FindBoneByName(figure, String("Base"));
    ASSERT_TRUE(lid && base && lid->channel);
    ChannelItem* turn = lid->channel->FindItem(kTurnItem);
    ASSERT_NE(turn, nullptr);
    // The pose holds its key at frame 1, but the bone gets it at 15, the frame in view, with the
    // value 30 unchanged.
    EXPECT_NE(turn->FindKeyAt(15), nullptr);
    EXPECT_FLOAT_EQ(turn->GetValueAt(15), 30.0f);
    // The key belongs to the choreography action, not to the Lift action dropped earlier.
    EXPECT_EQ(lid->channel->GetParent(), figure->firstChorAction);
    // Base is in no pose: nothing keyed into the choreography action for it.
    EXPECT_TRUE(!base->channel || base->channel->GetParent() != figure->firstChorAction);
}

} // namespace
