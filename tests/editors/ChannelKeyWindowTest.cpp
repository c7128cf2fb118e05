// Keys edited in a channel window off screen, pressed at the keys' window points: picking and
// the group in Edit mode, Add mode, the rubber band of Group mode, Delete, the group's
// manipulator and page, the Shift lock of key drags in both modes, the mode cursors, and a
// picture of a group with its handles.
#include "KnownGraphWindow.h"
#include "PlainObject.h"
#include "ProgramWindowFixture.h"

#include "animation/Channel.h"
#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "editors/ChannelGraph.h"
#include "editors/ChannelKeyEditing.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelCommands.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "editors/ui/ChannelGroupManipulator.h"
#include "editors/ui/ChannelGroupObject.h"
#include "foundation/MemoryPool.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ChannelViewPrefs.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CPropertyBar.h"

#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <cmath>
#include <string>
#include <vector>

namespace {

const String kKeyWindowItemNames[3] = {String("Alpha"), String("Beta"), String("Gamma")};
constexpr float kKeyWindowItemDefaults[3] = {0, 25, 50};

class ChannelKeyWindowTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        ChannelGridOn = 0;
        StartProgram("");
        if (!GetCurrentProject())
            CreateProject("Project1");
        owner = new PlainObject;
        channel = new Channel("Lid", 3, kKeyWindowItemNames, kKeyWindowItemDefaults, GeneralAlloc,
                              GeneralFree);
        owner->AppendChild(channel);
        alpha = channel->GetItem(0);
        beta = channel->GetItem(1);
        gamma = channel->GetItem(2);
    }
    void TearDown() override {
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        GetApp().SetFlag(kAppSnapToGrid, false);
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
        while (VeskObject* child = owner->GetFirstChild())
            delete child;
        delete owner;
        ChannelGridOn = 1;
    }
    // A channel window on the items, its graph 400 x 300 at 10 pixels a frame and 2 a value
    // unit, stored frame 0 and value 0 at its lower left: a key at (f, v) lies at
    // (1 + 10 f, 300 - 2 v).
    void OpenOn(std::initializer_list<ChannelItem*> items) {
        document = OpenChannelItemWindow(**items.begin());
        ASSERT_NE(document, nullptr);
        for (ChannelItem* item : items)
            document->AddItem(item, 0);
        view = document->GetChannelView();
        graph = view->GetViewWindow();
        ASSERT_TRUE(UseKnownGraph(*view));
    }
    static QPoint At(const ChannelKey& key) { return KnownGraphPixel(key.frame, key.value); }
    // Keys and buttons as the user holds them while the window hears the mouse.
    void Hold(bool shift, bool control, bool left, bool right = false) {
        host.ScriptKeyState(shift, control, false, left, right);
    }
    void Press(QPoint at, bool shift = false, bool control = false) {
        Hold(shift, control, true);
        QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, at);
    }
    void MoveTo(QPoint at, bool shift = false, bool control = false) {
        Hold(shift, control, true);
        QTest::mouseMove(graph, at);
    }
    void Release(QPoint at, bool shift = false, bool control = false) {
        Hold(shift, control, false);
        QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, at);
    }
    void Click(QPoint at, bool shift = false, bool control = false) {
        Press(at, shift, control);
        Release(at, shift, control);
    }
    // A click on nothing ends the group; then the key alone is selected.
    void SelectAlone(const ChannelKey& key) {
        Click({390, 10});
        Click(At(key));
    }
    void Drag(QPoint from, QPoint to, bool shift = false) {
        Press(from);
        MoveTo(to, shift);
        Release(to, shift);
    }
    ChannelGroupObject* Group() const {
        VeskObject* current = GetCurrentProject()->GetCurrentObject();
        return current && current->GetTypeId() == ChannelGroupObject::kTypeId
                   ? static_cast<ChannelGroupObject*>(current)
                   : nullptr;
    }
    std::vector<ChannelKey*> Members() const {
        std::vector<ChannelKey*> keys;
        if (ChannelGroupObject* group = Group())
            for (ChannelKey* key : group->members.Keys())
                if (key)
                    keys.push_back(key);
        return keys;
    }
    ChannelGroupManipulator* Handles() const {
        return dynamic_cast<ChannelGroupManipulator*>(view->HeadManipulator());
    }
    static ChannelKey* Nth(ChannelItem* item, int index) {
        ChannelKey* key = item->firstKey;
        while (key && index-- > 0)
            key = key->next;
        return key;
    }
    static std::vector<float> Frames(const ChannelItem* item) {
        std::vector<float> frames;
        for (const ChannelKey* key = item->firstKey; key; key = key->next)
            frames.push_back(key->frame);
        return frames;
    }
    QWidget* PageControl(int id) const { return main->PropertyPanel().Dialog().GetDlgItem(id); }
    QLineEdit* PageEdit(int id) const { return qobject_cast<QLineEdit*>(PageControl(id)); }
    void Type(int id, const char* text) {
        QLineEdit* edit = PageEdit(id);
        ASSERT_NE(edit, nullptr) << id;
        QApplication::setActiveWindow(main);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    bool Command(int id) { return view->HandleCommand(id) || document->HandleCommand(id); }

    PlainObject* owner = nullptr;
    Channel* channel = nullptr;
    ChannelItem *alpha = nullptr, *beta = nullptr, *gamma = nullptr;
    CChannelDoc* document = nullptr;
    CChannelView* view = nullptr;
    ViewWindow* graph = nullptr;
};

TEST_F(ChannelKeyWindowTest, EditModeClicksPickTheNearerKeyAndBuildTheGroup) {
    AddChannelKey(*alpha, 0, 10);
    ChannelKey* a = AddChannelKey(*alpha, 10, 40); // at (101, 220)
    AddChannelKey(*beta, 0, 10);
    ChannelKey* b = AddChannelKey(*beta, 10.8f, 40); // at (109, 220)
    OpenOn({alpha, beta});

    // 3 and 5 pixels away: the nearer; the group is current with its page, the key's item too.
    Click({104, 220});
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{a}));
    EXPECT_EQ(Group()->singleKey, a);
    EXPECT_EQ(document->currentGroup, Group());
    EXPECT_EQ(document->currentItem, alpha);
    EXPECT_TRUE(a->flags & kChannelKeySelected);
    EXPECT_EQ(main->PropertyPanel().Dialog().ShownPageId(), ChannelGroupObject::kGroupPage);
    EXPECT_EQ(PageEdit(1073)->text(), "11.00");
    EXPECT_NE(Handles(), nullptr);
    // 5 and 3: the other key, and its item becomes current; at equal distance the earlier row.
    Click({106, 220});
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{b}));
    EXPECT_EQ(document->currentItem, beta);
    EXPECT_FALSE(a->flags & kChannelKeySelected);
    Click({105, 220});
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{a}));

    // Ctrl adds (the added key is the single one), Shift takes a member out and adds others.
    Click({109, 220}, false, true);
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{a, b}));
    EXPECT_EQ(Group()->singleKey, b);
    Click({109, 220}, true);
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{a}));
    EXPECT_EQ(Group()->singleKey, nullptr);
    EXPECT_FALSE(PageEdit(1073)->isEnabled());
    EXPECT_FALSE(b->flags & kChannelKeySelected);
    Click({101, 220}, true);
    EXPECT_TRUE(Members().empty());
    // An empty group stays current and shows empty fields.
    ASSERT_NE(Group(), nullptr);
    EXPECT_EQ(PageEdit(1351)->text(), "");
    Click({109, 220}, true);
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{b}));

    // 8 pixels from every key picks nothing and ends the group.
    Click({101, 228});
    EXPECT_EQ(Group(), nullptr);
    EXPECT_EQ(document->currentGroup, nullptr);
    EXPECT_FALSE(b->flags & kChannelKeySelected);
    EXPECT_EQ(Handles(), nullptr);
}

TEST_F(ChannelKeyWindowTest, AddModeKeysTheCurrentItemAtWholeFramesAndTheNewKeyFollows) {
    OpenOn({gamma});
    // Into an item without keys: frame 1 wherever the click was; the view is back in Edit mode.
    ASSERT_TRUE(Command(kCommandAddMode));
    Click({71, 200});
    EXPECT_EQ(Frames(gamma), (std::vector<float>{0}));
    EXPECT_FLOAT_EQ(gamma->firstKey->value, 50);
    EXPECT_TRUE(gamma->IsModified());
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{gamma->firstKey}));
    // Later clicks: the nearest whole frame; the value as clicked.
    Command(kCommandAddMode);
    Click({44, 150});
    EXPECT_EQ(Frames(gamma), (std::vector<float>{0, 4}));
    EXPECT_FLOAT_EQ(gamma->lastKey->value, 75);

    // A fresh key dragged past its neighbour stops 0.01 frame before it.
    Command(kCommandAddMode);
    Press({21, 150});
    MoveTo({91, 150});
    Release({91, 150});
    EXPECT_NEAR(Nth(gamma, 1)->frame, 3.99f, 1e-4f);
    EXPECT_EQ(Frames(gamma).size(), 3u);
    // With Shift it follows only the axis it moved more pixels along (30 across against 4 up).
    Command(kCommandAddMode);
    Press({61, 100});
    MoveTo({91, 96}, true);
    Release({91, 96}, true);
    EXPECT_FLOAT_EQ(gamma->lastKey->frame, 9);
    EXPECT_FLOAT_EQ(gamma->lastKey->value, 100);

    // Left of a first key that is not on frame 1 the new key becomes the first.
    ChannelKey* late = ChannelKey::Create(*beta, nullptr, 4, 0);
    beta->lastKey = ChannelKey::Create(*beta, late, 8, 0);
    document->AddItem(beta, 1);
    Command(kCommandAddMode);
    Click({21, 280});
    EXPECT_EQ(Frames(beta), (std::vector<float>{2, 4, 8}));
    EXPECT_EQ(beta->firstKey->next, late);
    EXPECT_EQ(late->previous, beta->firstKey);
}

TEST_F(ChannelKeyWindowTest, GroupModeBandsSelectAddAndTakeKeysOut) {
    AddChannelKey(*alpha, 0, 10);
    ChannelKey* k10 = AddChannelKey(*alpha, 10, 40); // (101, 220)
    ChannelKey* k20 = AddChannelKey(*alpha, 20, 20); // (201, 260)
    ChannelKey* k30 = AddChannelKey(*alpha, 30, 60); // (301, 180)
    OpenOn({alpha});

    ASSERT_TRUE(Command(kCommandGroupMode));
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeGroup);
    Press({90, 210});
    MoveTo({210, 270});
    EXPECT_TRUE(graph->HasRubberBand());
    Release({210, 270});
    EXPECT_FALSE(graph->HasRubberBand());
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{k10, k20}));
    EXPECT_EQ(Group()->singleKey, k10);
    ASSERT_NE(Handles(), nullptr);
    EXPECT_FALSE(Handles()->handles[ChannelGroupManipulator::kMoveArea].IsPassive());

    // A right drag adds; the single key stays.
    Command(kCommandGroupMode);
    Hold(false, false, false, true);
    QTest::mousePress(graph, Qt::RightButton, Qt::NoModifier, {290, 170});
    QTest::mouseMove(graph, {310, 190});
    Hold(false, false, false, false);
    QTest::mouseRelease(graph, Qt::RightButton, Qt::NoModifier, {310, 190});
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{k30, k10, k20}));
    EXPECT_EQ(Group()->singleKey, k10);

    // Ended with Shift, a band takes the enclosed members out; the single key stays while it
    // is a member.
    // (A plain left band would start a new selection: this one starts with Ctrl.)
    Command(kCommandGroupMode);
    Press({190, 250}, false, true);
    MoveTo({210, 270}, true);
    Release({210, 270}, true);
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{k30, k10}));
    EXPECT_FALSE(k20->flags & kChannelKeySelected);
    EXPECT_EQ(Group()->singleKey, k10);
    Command(kCommandGroupMode);
    Press({95, 215}, false, true);
    MoveTo({105, 225}, true);
    Release({105, 225}, true);
    EXPECT_EQ(Members(), (std::vector<ChannelKey*>{k30}));
    EXPECT_EQ(Group()->singleKey, nullptr);
}

TEST_F(ChannelKeyWindowTest, DeleteRemovesTheGroupsKeysAndMarksTheirItems) {
    AddChannelKey(*alpha, 0, 30);
    AddChannelKey(*beta, 0, 10);
    AddChannelKey(*beta, 10, 40);
    AddChannelKey(*beta, 20, 20);
    OpenOn({alpha, beta});
    alpha->ClearModified();
    beta->ClearModified();

    // The only key: the item is left with its default line.
    Click(At(*alpha->firstKey));
    ASSERT_EQ(Members().size(), 1u);
    ASSERT_TRUE(Command(kCommandDelete));
    EXPECT_FALSE(alpha->HasKeys());
    EXPECT_TRUE(alpha->IsModified());
    EXPECT_EQ(Group(), nullptr);
    EXPECT_EQ(document->currentGroup, nullptr);
    // The first key: the second becomes the first.
    ChannelKey* second = Nth(beta, 1);
    Click(At(*beta->firstKey));
    Command(kCommandDelete);
    EXPECT_EQ(beta->firstKey, second);
    EXPECT_EQ(second->previous, nullptr);
    EXPECT_EQ(Frames(beta), (std::vector<float>{10, 20}));
    EXPECT_TRUE(beta->IsModified());
    // Without a group Delete only redraws.
    Command(kCommandDelete);
    EXPECT_EQ(Frames(beta).size(), 2u);

    // Closing the window ends its group.
    Click(At(*second));
    ASSERT_NE(Group(), nullptr);
    document->OnCloseDocument();
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), nullptr);
    EXPECT_FALSE(second->flags & kChannelKeySelected);
}

TEST_F(ChannelKeyWindowTest, TheManipulatorMovesTheGroupWithinItsLimits) {
    AddChannelKey(*alpha, 0, 20);
    ChannelKey* key = AddChannelKey(*alpha, 10, 40); // (101, 220)
    AddChannelKey(*alpha, 14, 40);                   // (141, 220)
    OpenOn({alpha});

    // A one-key group has no rectangle; its key drags from within 4 pixels.
    Click(At(*key));
    ChannelGroupManipulator* handles = Handles();
    ASSERT_NE(handles, nullptr);
    for (int index : {0, 3, 7, 8, ChannelGroupManipulator::kMoveArea})
        EXPECT_TRUE(handles->handles[static_cast<std::size_t>(index)].IsPassive()) << index;
    Drag({104, 223}, {124, 213});
    EXPECT_FLOAT_EQ(key->frame, 12);
    EXPECT_FLOAT_EQ(key->value, 45);
    EXPECT_EQ(PageEdit(1073)->text(), "13.00");
    // Across the next key it stops 0.01 short; moving back in the same drag releases it.
    Press({121, 212});
    MoveTo({221, 212});
    EXPECT_NEAR(key->frame, 13.99f, 1e-4f);
    MoveTo({101, 212});
    Release({101, 212});
    EXPECT_NEAR(key->frame, 10, 1e-4f);

    // A group with the first key moves only in value.
    Click(At(*alpha->firstKey), false, true);
    ASSERT_EQ(Members().size(), 2u);
    ASSERT_FALSE(Handles()->handles[ChannelGroupManipulator::kMoveArea].IsPassive());
    // Inside the rectangle, away from the pivot in its middle.
    const QPoint inside(71, 240);
    Drag(inside, inside + QPoint(30, -10));
    EXPECT_FLOAT_EQ(alpha->firstKey->frame, 0);
    EXPECT_NEAR(key->frame, 10, 1e-4f);
    EXPECT_FLOAT_EQ(alpha->firstKey->value, 25);
    EXPECT_TRUE(alpha->IsModified());

    // Arrows: a pixel; with Ctrl a unit; with Snap To Grid a grid step.
    SelectAlone(*key);
    const float frame = key->frame, value = key->value;
    ASSERT_TRUE(view->HandleCommand(kCommandMoveRight));
    EXPECT_NEAR(key->frame, frame + 0.1f, 1e-4f);
    view->HandleCommand(kCommandMoveUp);
    EXPECT_NEAR(key->value, value + 0.5f, 1e-4f);
    Hold(false, true, false);
    view->HandleCommand(kCommandMoveRight);
    EXPECT_NEAR(key->frame, frame + 1.1f, 1e-4f);
    Hold(false, false, false);
    GetApp().SetFlag(kAppSnapToGrid, true);
    view->HandleCommand(kCommandMoveDown);
    EXPECT_NEAR(key->value, value - 0.5f, 1e-4f);
}

TEST_F(ChannelKeyWindowTest, TangentHandlesSetTheSingleKeysBias) {
    AddChannelKey(*alpha, 0, 50);
    ChannelKey* key = AddChannelKey(*alpha, 6, 50); // (61, 200); default tangents 2 frames a third
    AddChannelKey(*alpha, 12, 50);
    OpenOn({alpha});
    ASSERT_TRUE(key->flags & KeyFlags::Smooth);
    Click(At(*key));
    ChannelGroupManipulator* handles = Handles();
    ASSERT_NE(handles, nullptr);
    HitBox& in = handles->handles[9];
    HitBox& out = handles->handles[10];
    ASSERT_FALSE(in.IsPassive());
    ASSERT_FALSE(out.IsPassive());
    EXPECT_FLOAT_EQ(in.position.x, 4);

    struct Case {
        int x;
        float gamma, magnitude;
    };
    Press({41, 200});
    for (Case c : {Case{41, 0, 1}, Case{21, 0, 2}, Case{81, 180, 1}}) {
        MoveTo({c.x, 200});
        EXPECT_NEAR(key->tangentParameters[2], c.gamma, 0.01f) << c.x;
        EXPECT_NEAR(key->tangentParameters[3], c.magnitude, 1e-4f) << c.x;
        // Smooth: the out side takes the same bias and both handles move.
        EXPECT_FLOAT_EQ(key->tangentParameters[0], key->tangentParameters[2]) << c.x;
        EXPECT_FLOAT_EQ(key->tangentParameters[1], key->tangentParameters[3]) << c.x;
    }
    // Both sides turned half round: each handle lies where the other began.
    EXPECT_NEAR(in.position.x, 8, 1e-4f);
    EXPECT_NEAR(out.position.x, 4, 1e-4f);
    Release({81, 200});
    EXPECT_EQ(PageEdit(1351)->text(), "100.00");
    EXPECT_EQ(PageEdit(1350)->text(), "180.00");

    // Without the smooth flag only the dragged side changes; the default in tangent is half the
    // way to the previous key, its handle a third of that off the key.
    key->flags &= ~KeyFlags::Smooth;
    key->tangentParameters[0] = 0;
    key->tangentParameters[2] = 0;
    SelectAlone(*key);
    Press({51, 200});
    MoveTo({41, 200});
    Release({41, 200});
    EXPECT_NEAR(key->tangentParameters[3], 2, 1e-4f);
    EXPECT_FLOAT_EQ(key->tangentParameters[1], 1);
}

TEST_F(ChannelKeyWindowTest, TheGroupPageMovesSetsAndSnapsTheMembers) {
    AddChannelKey(*alpha, 0, 0);
    ChannelKey* single = AddChannelKey(*alpha, 4, 40); // frame 5
    AddChannelKey(*alpha, 30, 0);
    AddChannelKey(*beta, 0, 0);
    ChannelKey* other = AddChannelKey(*beta, 10, 40);
    other->tangentParameters[3] = 2;
    OpenOn({alpha, beta});
    Click(At(*single));
    Click(At(*other), false, true);
    document->AddKeyToGroup(single);
    ASSERT_EQ(Group()->singleKey, single);
    ASSERT_EQ(Members().size(), 2u);

    // Mixed in magnitudes show empty; what is typed sets every member.
    EXPECT_EQ(PageEdit(1351)->text(), "");
    EXPECT_EQ(PageEdit(1086)->text(), "100.00");
    Type(1351, "150");
    EXPECT_FLOAT_EQ(single->tangentParameters[3], 1.5f);
    EXPECT_FLOAT_EQ(other->tangentParameters[3], 1.5f);
    // 12 typed in Frame with the single key at 5 moves the whole group by 7 frames.
    Type(1073, "12");
    EXPECT_FLOAT_EQ(single->frame, 11);
    EXPECT_FLOAT_EQ(other->frame, 17);
    EXPECT_EQ(PageEdit(1073)->text(), "12.00");
    // The interpolation buttons set every member's own kind.
    static_cast<QAbstractButton*>(PageControl(1020))->click();
    EXPECT_EQ(single->OwnInterpolation(), kLinear);
    EXPECT_EQ(other->OwnInterpolation(), kLinear);

    // Snap To Grid from the group's menu: 3.7 and -2.6 become 3 and -2; the page shows 4.
    // (Leaving the Value edit moves the single key to its text: the keys are set afterwards.)
    SelectAlone(*other);
    single->frame = 3.7f;
    single->value = -2.6f;
    document->AddKeyToGroup(single);
    ASSERT_EQ(Members(), (std::vector<ChannelKey*>{other, single}));
    ASSERT_EQ(Group()->HandleCommand(32960, 0), 1);
    EXPECT_FLOAT_EQ(single->frame, 3);
    EXPECT_FLOAT_EQ(single->value, -2);
    EXPECT_FLOAT_EQ(other->frame, 17);
    EXPECT_EQ(PageEdit(1073)->text(), "4.00");
    EXPECT_TRUE(alpha->IsModified());
}

TEST_F(ChannelKeyWindowTest, TheToolsBarsModesShowTheirCursorsInTheGraph) {
    OpenOn({alpha});
    Hold(false, false, false);
    const struct {
        int mode, cursor;
    } cases[] = {{kCommandModeAddControlPoint, kCursorAdd},
                 {kCommandModeGroup, kCursorGroup},
                 {kCommandModeLasso, kCursorLasso}};
    for (const auto& c : cases) {
        GetApp().CommandMode.SetMode(c.mode);
        QTest::mouseMove(graph, {200, 150});
        QTest::mouseMove(graph, {201, 150});
        EXPECT_EQ(view->CursorId(), c.cursor) << c.mode;
        ASSERT_EQ(graph->cursor().shape(), Qt::BitmapCursor) << c.mode;
        EXPECT_EQ(graph->cursor().pixmap().toImage(), ProgramCursor(c.cursor).pixmap().toImage());
    }
    // Group Mode from the Tools bar, and the pivot handle's cursor of our own.
    GetApp().CommandMode.SetMode(kCommandModeEdit);
    ASSERT_TRUE(Command(kCommandGroupMode));
    EXPECT_EQ(view->CursorId(), kCursorGroup);
    CommandUpdate update;
    update.id = kCommandGroupMode;
    ASSERT_TRUE(view->HandleUpdate(update));
    EXPECT_TRUE(update.checked);
    const QImage pivot = ProgramCursor(kCursorPivotHandle).pixmap().toImage();
    EXPECT_FALSE(pivot.isNull());
    EXPECT_NE(pivot, ProgramCursor(kCursorTranslateHandle).pixmap().toImage());
}

TEST_F(ChannelKeyWindowTest, AThreeKeyGroupShowsItsRectangleHandlesAndSelectedKeys) {
    AddChannelKey(*alpha, 0, 20);
    ChannelKey* a = AddChannelKey(*alpha, 8, 60);
    ChannelKey* b = AddChannelKey(*alpha, 16, 30);
    ChannelKey* c = AddChannelKey(*alpha, 24, 80);
    AddChannelKey(*alpha, 34, 40);
    OpenOn({alpha});
    Click(At(*b));
    Click(At(*a), false, true);
    Click(At(*c), false, true);
    ASSERT_EQ(Members().size(), 3u);
    window = graph;
    EXPECT_TRUE(KeepPicture("channel-key-group.png"));
    const QImage picture = graph->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
}

} // namespace

TEST_F(ChannelKeyWindowTest, ShiftKeepsTheAxisTheMouseMovedMorePixelsAlongInAddAndEditMode) {
    // Keys at frames 0, 10 and 20 fitted into the graph: the even row's values span 20 units
    // (about 19 pixels a frame, 14 a unit), the wide row's 2000 (19 pixels a frame, 0.14 a unit).
    // On the wide row a drag 30 pixels right and 20 up is 1.6 frames against 150 units: the
    // pixels say frames, the units would say values.
    struct Case {
        bool wide;
        bool addMode;
        bool shift;
        int dx, dy;
        bool framesMove, valuesMove;
    };
    const Case cases[] = {
        {false, false, false, 30, -4, true, true},  {false, false, true, 30, -4, true, false},
        {false, true, false, 30, -4, true, true},   {false, true, true, 30, -4, true, false},
        {false, false, true, 10, -30, false, true}, {false, true, true, 10, -30, false, true},
        {true, false, false, 30, -20, true, true},  {true, false, true, 30, -20, true, false},
        {true, true, false, 30, -20, true, true},   {true, true, true, 30, -20, true, false},
        {true, false, true, 10, -30, false, true},  {true, true, true, 10, -30, false, true},
    };
    OpenOn({alpha});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.wide ? "wide" : "even") << " row, " << (c.addMode ? "Add" : "Edit")
                     << " mode, Shift " << c.shift << ", moved " << c.dx << ", " << c.dy);
        GetCurrentProject()->DeselectCurrentObject(true);
        while (alpha->lastKey)
            DeleteChannelKey(*alpha->lastKey);
        const float unit = c.wide ? 100 : 1;
        AddChannelKey(*alpha, 0, 0);
        ChannelKey* middle = AddChannelKey(*alpha, 10, 20 * unit);
        AddChannelKey(*alpha, 20, 10 * unit);
        view->ZoomToFit();
        document->RedrawViews();
        const RenderInfo& mapping = *view->renderInfo;
        const ChannelGraphArea area = view->GraphArea();
        auto pixel = [&](float frame, float value) {
            return QPoint(int(std::lround(GraphWindowX(mapping, area, frame))),
                          int(std::lround(GraphWindowY(mapping, area, value))));
        };

        QPoint from = pixel(10, 20 * unit);
        if (c.addMode) {
            ASSERT_TRUE(Command(kCommandAddMode));
            from = pixel(5, 5 * unit);
            Press(from);
        } else {
            Click(from);
            Press(from);
        }
        const std::vector<ChannelKey*> dragged = Members();
        ASSERT_EQ(dragged.size(), 1u);
        ASSERT_TRUE(c.addMode || dragged[0] == middle);
        const float frame = dragged[0]->frame, value = dragged[0]->value;
        const QPoint to = from + QPoint(c.dx, c.dy);
        MoveTo(to, c.shift);
        Release(to, c.shift);

        const float frames =
            c.framesMove ? static_cast<float>(c.dx) / mapping.HorizontalScale() : 0;
        const float values = c.valuesMove ? static_cast<float>(-c.dy) / mapping.VerticalScale() : 0;
        EXPECT_NEAR(dragged[0]->frame - frame, frames, 1e-3f);
        EXPECT_NEAR(dragged[0]->value - value, values, 1e-3f * unit);
    }
}
