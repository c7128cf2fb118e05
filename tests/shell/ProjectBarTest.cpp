// The project bar in the whole application off screen, on a project with models, actions and a
// choreography that places both models: item texts and pictures, renaming, keys, double clicks,
// context menus and object drags onto items, between items, into views and elsewhere.
#include "ModalScript.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "framework/CMenu.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"
#include "shell/project/DragCursor.h"
#include "shell/project/TreeImageList.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBarTestEdit = 32903;

// A document of the tests that edits one object.
class BarTestDoc : public CVeskDoc {
public:
    explicit BarTestDoc(VeskObject* edited) { rootObject = edited; }
    bool IsDocumentOf(const VeskObject* object) override { return object == rootObject; }
};

// Opens a document window on the object, as an editor would.
CMDIChildWnd* OpenBarTestWindow(CMainFrame& main, VeskObject* object, CVeskView* view = nullptr) {
    auto* document = new BarTestDoc(object);
    document->SetTitle(object->GetTitle().CStr());
    GetOpenDocuments().Add(document);
    if (!view)
        view = new CVeskView(new ModelRenderInfo);
    document->AddView(view);
    auto* frame = new CChildFrame;
    frame->CreateView(view);
    main.AddChildFrame(frame);
    return frame;
}

// An object kind of the tests: it opens a document of its own, marks its menu and records the
// commands that reach it.
class BarTestThing : public VeskObject {
public:
    explicit BarTestThing(int menuId = 154) : menuId_(menuId) {}
    int GetTypeId() const override { return 0; }
    int GetContextMenuId() const override { return menuId_; }
    int GetDefaultCommand() const override { return defaultCommand; }
    void UpdateMenu(ContextMenu& menu) override { menu.EnableMenuItem(32868, false); }
    int HandleCommand(int id, int) override {
        commands.push_back(id);
        return 1;
    }
    CVeskDoc* OpenDocument() override {
        ++opened;
        OpenBarTestWindow(*GetMainFrame(), this);
        return FindDocumentOfObject(this);
    }

    int defaultCommand = kBarTestEdit;
    int opened = 0;
    std::vector<int> commands;

private:
    int menuId_;
};

// A view that takes (or refuses) dropped objects and records where they landed.
class BarTestDropView : public CVeskView {
public:
    explicit BarTestDropView(bool accepts) : CVeskView(new ModelRenderInfo), accepts_(accepts) {}
    bool CanDropObject(VeskObject*) override { return accepts_; }
    void DropObject(VeskObject* object, int x, int y) override {
        dropped = object;
        point = QPoint(x, y);
    }

    VeskObject* dropped = nullptr;
    QPoint point;

private:
    bool accepts_;
};

// What the popup showed when it opened, and the item the test chose in it.
struct SeenMenu {
    int opened = 0;
    QPoint at;
    QString boldItem;
    QStringList greyed;
    bool propertiesChecked = false;
};

class ProjectBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder / "profile.ini").string());
        options.document = TestDataPath("app/ProjectBar.prj").string();
        options.automation = true; // no tip of the day at start-up
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        main->resize(1280, 800);
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
        tree = GetProjectTree();
        ASSERT_TRUE(tree);
        ASSERT_TRUE(GetCurrentProject());
    }
    void TearDown() override {
        CMenu::SetPopupRunner(nullptr);
        // The tests change the project: closing it asks nothing.
        host.SetAnswerNoToEverything(true);
        CloseAllDocuments();
        main->close();
        app->ExitInstance();
        app.reset();
    }

    VeskObject* Find(const char* title) {
        return GetCurrentProject()->FindInTreeByTitle(String(title), 0);
    }
    QTreeWidgetItem* ItemOf(const VeskObject* object) {
        return object ? tree->WidgetItem(object->GetTreeItem()) : nullptr;
    }
    QPoint CentreOf(const VeskObject* object) {
        QTreeWidgetItem* item = ItemOf(object);
        EXPECT_TRUE(item);
        return item ? tree->visualItemRect(item).center() : QPoint();
    }
    void Select(VeskObject* object) { tree->setCurrentItem(ItemOf(object)); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : tree;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // The open label edit; a closed one is only hidden until it is deleted.
    QLineEdit* LabelEditor() {
        QCoreApplication::processEvents();
        for (QLineEdit* edit : tree->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }
    BarTestThing* AddThing(const char* name, int menuId = 154) {
        auto* thing = new BarTestThing(menuId);
        thing->SetName(String(name));
        VeskObject* objects = Find("Objects");
        objects->AppendChild(thing);
        thing->AddToProjectTree(false);
        return thing;
    }
    // Opens the menu of the item under the point as the button says, recording what it shows
    // and choosing the item of `choose` (0: none).
    SeenMenu OpenMenuAt(QPoint point, int choose, bool altLeft = false) {
        SeenMenu seen;
        CMenu::SetPopupRunner([&](QMenu& menu, QPoint at) -> QAction* {
            ++seen.opened;
            seen.at = at;
            QAction* chosen = nullptr;
            std::vector<QMenu*> menus{&menu};
            while (!menus.empty()) {
                QMenu* current = menus.back();
                menus.pop_back();
                for (QAction* action : current->actions()) {
                    if (action->menu())
                        menus.push_back(action->menu());
                    if (action->font().bold())
                        seen.boldItem = action->text();
                    if (!action->isEnabled())
                        seen.greyed << action->text();
                    if (CMenu::CommandOf(action) == 32861)
                        seen.propertiesChecked = action->isChecked();
                    if (choose != 0 && CMenu::CommandOf(action) == choose)
                        chosen = action;
                }
            }
            return chosen;
        });
        if (altLeft)
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::AltModifier, point);
        else
            QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, point);
        CMenu::SetPopupRunner(nullptr);
        return seen;
    }
    // Presses on the object's item and moves far enough to start dragging it.
    void StartDrag(VeskObject* object) {
        const QPoint start = CentreOf(object);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(tree->viewport(),
                         start + QPoint(QApplication::startDragDistance() + 2, 0));
        ASSERT_EQ(tree->DraggedObject(), object);
    }
    // Moves the dragged object to a point of any widget of the main window.
    void DragTo(QWidget* widget, QPoint point) {
        QTest::mouseMove(tree->viewport(),
                         tree->viewport()->mapFromGlobal(widget->mapToGlobal(point)));
    }
    void ReleaseAt(QWidget* widget, QPoint point) {
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                            tree->viewport()->mapFromGlobal(widget->mapToGlobal(point)));
    }
    // The texts of the tree's items, depth first.
    QStringList TreeTexts() {
        QStringList texts;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts << (*it)->text(0);
        return texts;
    }

    ScratchFolder folder;
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
    CVeskTree* tree = nullptr;
};

TEST_F(ProjectBarTest, ItemsShowTitlesMarksAndPicturesButNoBones) {
    VeskObject* triangle = Find("Triangle");
    ASSERT_TRUE(triangle);
    EXPECT_EQ(ItemOf(triangle)->text(0), "Triangle");
    triangle->SetModified();
    EXPECT_EQ(ItemOf(triangle)->text(0), "Triangle *");
    triangle->ClearModified();
    EXPECT_EQ(ItemOf(triangle)->text(0), "Triangle");

    // A model's segment has an item; its instance in the placed copy has none.
    const QStringList texts = TreeTexts();
    EXPECT_EQ(texts.count("Bone1"), 1);
    EXPECT_EQ(ItemOf(Find("Shortcut to Triangle"))->childCount(), 0);
    EXPECT_TRUE(texts.contains("Wave"));

    // Each kind of item shows its own picture.
    std::vector<QImage> pictures;
    for (VeskObject* object : {static_cast<VeskObject*>(GetCurrentProject()), Find("Objects"),
                               Find("Bone1"), Find("Stage"), Find("Shortcut to Triangle")}) {
        ASSERT_TRUE(ItemOf(object));
        const QImage picture = ItemOf(object)->icon(0).pixmap(16, 16).toImage();
        ASSERT_FALSE(picture.isNull()) << object->GetTitle().CStr();
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << object->GetTitle().CStr();
        pictures.push_back(picture);
    }
}

TEST_F(ProjectBarTest, ANameCutAtTheTreesEdgeShowsWholeInATip) {
    const char* const longName = "A take of the walk much too long for a narrow tree";
    VeskObject* cut = AddThing(longName);
    ItemOf(Find("Objects"))->setExpanded(true);
    Select(cut);
    CControlBar& bar = main->ProjectWorkspaceBar();
    bar.setFloating(true);
    bar.resize(160, 300);
    QCoreApplication::processEvents();
    ASSERT_LT(tree->viewport()->width(), tree->sizeHintForIndex(tree->currentIndex()).width());
    // Where the mouse rests: a whole name shows no tip, a cut one its whole name.
    const auto tipAt = [this](const VeskObject* object) {
        const QPoint point = CentreOf(object);
        QHelpEvent rest(QEvent::ToolTip, point, tree->viewport()->mapToGlobal(point));
        QApplication::sendEvent(tree->viewport(), &rest);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(Find("Objects")), QString());
    EXPECT_EQ(tipAt(cut), longName);
    QToolTip::hideText();
}

TEST_F(ProjectBarTest, F2RenamesInPlaceWithoutRefusedPunctuation) {
    // The project may not be renamed.
    Select(GetCurrentProject());
    tree->setFocus();
    Key(Qt::Key_F2);
    EXPECT_FALSE(LabelEditor());

    VeskObject* triangle = Find("Triangle");
    Select(triangle);
    Key(Qt::Key_F2);
    QLineEdit* editor = LabelEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "Triangle");
    EXPECT_EQ(ItemOf(triangle)->text(0), "");
    editor->selectAll();
    QTest::keyClicks(editor, "Pyr.am,id;'`\"<>:~");
    EXPECT_EQ(editor->text(), "Pyramid");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the edit ends after its key
    EXPECT_FALSE(LabelEditor());
    EXPECT_EQ(triangle->GetTitle().CStr(), std::string("Pyramid"));
    EXPECT_EQ(ItemOf(triangle)->text(0), "Pyramid *");

    // Escape restores the label and keeps the name; so does an empty name.
    struct Case {
        const char* typed;
        int endKey;
    };
    for (const Case& c : {Case{"Other", Qt::Key_Escape}, Case{"", Qt::Key_Return}}) {
        Select(triangle);
        tree->setFocus();
        Key(Qt::Key_F2);
        ASSERT_TRUE(LabelEditor()) << c.typed;
        LabelEditor()->clear();
        QTest::keyClicks(LabelEditor(), c.typed);
        QTest::keyClick(LabelEditor(), static_cast<Qt::Key>(c.endKey));
        EXPECT_FALSE(LabelEditor()) << c.typed;
        EXPECT_EQ(triangle->GetTitle().CStr(), std::string("Pyramid")) << c.typed;
        EXPECT_EQ(ItemOf(triangle)->text(0), "Pyramid *") << c.typed;
    }
}

TEST_F(ProjectBarTest, ANameAlreadyUsedIsRefusedAndTheOldNameStays) {
    VeskObject* triangle = Find("Triangle");
    Select(triangle);
    tree->setFocus();
    Key(Qt::Key_F2);
    ASSERT_TRUE(LabelEditor());
    LabelEditor()->clear();
    QTest::keyClicks(LabelEditor(), "Square");
    ModalScript modals;
    modals.Press(QMessageBox::Ok);
    QTest::keyClick(LabelEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(modals.Shown(), QStringList{"Name [Square] already used.  Please change name."});
    EXPECT_EQ(triangle->GetTitle().CStr(), std::string("Triangle"));
    // The label is edited again; giving up restores it.
    ASSERT_TRUE(LabelEditor());
    QTest::keyClick(LabelEditor(), Qt::Key_Escape);
    EXPECT_EQ(ItemOf(triangle)->text(0), "Triangle");
}

TEST_F(ProjectBarTest, DoubleClicksOpenTheObjectOnceThenBringItsWindowUp) {
    BarTestThing* thing = AddThing("Gadget");
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, CentreOf(thing));
    EXPECT_EQ(thing->opened, 1);
    // Another window comes over it; the second double click only brings the first up again.
    VeskObject* square = Find("Square");
    OpenBarTestWindow(*main, square);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, CentreOf(thing));
    EXPECT_EQ(thing->opened, 1);
    ASSERT_TRUE(main->MDIGetActive());
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), FindDocumentOfObject(thing));

    // A placed model stands for its model.
    VeskObject* triangle = Find("Triangle");
    OpenBarTestWindow(*main, triangle);
    OpenBarTestWindow(*main, square);
    Select(Find("Shortcut to Triangle"));
    CProjectBar::EditCurrentObject();
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument(), FindDocumentOfObject(triangle));

    // Another default command goes to the object itself.
    thing->defaultCommand = 32867;
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, CentreOf(thing));
    EXPECT_EQ(thing->commands, std::vector<int>{32867});
}

TEST_F(ProjectBarTest, KeysDeleteEscapeAndTheFramesAccelerators) {
    // Delete: the current object goes; with none the program beeps; a folder refuses.
    VeskObject* jump = Find("Jump");
    Select(jump);
    tree->setFocus();
    {
        ModalScript modals;
        modals.Press(QMessageBox::Yes);
        Key(Qt::Key_Delete);
    }
    QApplication::setActiveWindow(main);
    EXPECT_FALSE(Find("Jump"));
    EXPECT_FALSE(TreeTexts().contains("Jump"));
    int beeps = host.Beeps();
    GetCurrentProject()->DeselectCurrentObject(true);
    ASSERT_FALSE(GetCurrentProject()->GetCurrentObject());
    Key(Qt::Key_Delete);
    EXPECT_EQ(host.Beeps(), beeps + 1);
    Select(Find("Objects"));
    Key(Qt::Key_Delete);
    EXPECT_EQ(host.Beeps(), beeps + 2);
    EXPECT_TRUE(Find("Objects"));

    // Other keys reach the main frame's accelerators.
    int undone = 0;
    main->OnCommand(kCommandUndo, [&] { ++undone; });
    tree->setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 1);

    // Escape hands the focus to the frame.
    tree->setFocus();
    ASSERT_TRUE(tree->hasFocus());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(tree->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), main);
}

TEST_F(ProjectBarTest, ContextMenusOpenAtTheClickAndRouteThroughTheFrameFirst) {
    BarTestThing* thing = AddThing("Gadget");
    thing->defaultCommand = 32865;
    const QPoint point = CentreOf(thing);
    SeenMenu seen = OpenMenuAt(point, 32867);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), thing);
    EXPECT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.at, tree->viewport()->mapToGlobal(point));
    EXPECT_EQ(seen.boldItem, "&Delete");
    EXPECT_EQ(seen.greyed, QStringList{"&Channel"});
    EXPECT_EQ(seen.propertiesChecked, main->PropertiesBar().isVisible());
    EXPECT_EQ(thing->commands, std::vector<int>{32867});

    // Alt with the left button does the same; the frame takes a command it knows first.
    int framesOwn = 0;
    main->OnCommand(32867, [&] { ++framesOwn; });
    Select(GetCurrentProject());
    seen = OpenMenuAt(point, 32867, true);
    EXPECT_EQ(seen.opened, 1);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), thing);
    EXPECT_EQ(framesOwn, 1);
    EXPECT_EQ(thing->commands, std::vector<int>{32867});

    // A menu id without a menu opens nothing.
    BarTestThing* bare = AddThing("Bare", 9999);
    seen = OpenMenuAt(CentreOf(bare), 0);
    EXPECT_EQ(seen.opened, 0);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), bare);
}

TEST_F(ProjectBarTest, DraggingAnActionOntoAndBetweenPlacedModels) {
    VeskObject* wave = Find("Wave");
    VeskObject* placed = Find("Shortcut to Triangle");
    VeskObject* second = Find("Shortcut to Square");
    ASSERT_TRUE(wave && placed && second);
    StartDrag(wave);
    DragTo(tree->viewport(), CentreOf(placed));
    EXPECT_EQ(tree->DropHighlight(), ItemOf(placed));
    EXPECT_EQ(tree->InsertMarkY(), 0);
    EXPECT_EQ(GetDragCursorKind(), placed->CheckDrop(wave, nullptr));

    // At the boundary between the two placed models: insert after the first, the
    // choreography asked.
    const int boundary = tree->visualItemRect(ItemOf(second)).top();
    for (int y : {boundary - 2, boundary + 1}) {
        DragTo(tree->viewport(), QPoint(40, y));
        EXPECT_EQ(tree->InsertMarkY(), boundary) << y;
        EXPECT_FALSE(tree->DropHighlight()) << y;
        EXPECT_EQ(GetDragCursorKind(), placed->GetParent()->CheckDrop(wave, placed)) << y;
    }
    const QImage painted = tree->viewport()->grab().toImage();
    EXPECT_EQ(painted.pixelColor(painted.width() - 3, boundary),
              tree->palette().color(QPalette::WindowText));
    DragTo(tree->viewport(), QPoint(40, boundary + 4));
    EXPECT_EQ(tree->InsertMarkY(), 0);
    EXPECT_EQ(tree->DropHighlight(), ItemOf(second));

    // Dropped onto the placed model, the action goes where the placed model puts it.
    const int kind = second->CheckDrop(wave, nullptr);
    const int beeps = host.Beeps();
    ReleaseAt(tree->viewport(), QPoint(40, boundary + 4));
    EXPECT_FALSE(tree->DraggedObject());
    EXPECT_FALSE(tree->DropHighlight());
    EXPECT_EQ(host.Beeps(), kind == 0 ? beeps + 1 : beeps);
}

TEST_F(ProjectBarTest, DropsOnViewsAndOutsideAnyTarget) {
    auto* taker = new BarTestDropView(true);
    CMDIChildWnd* takerFrame = OpenBarTestWindow(*main, Find("Square"), taker);
    takerFrame->resize(300, 200);
    QCoreApplication::processEvents();
    VeskObject* wave = Find("Wave");
    VeskObject* current = Find("Stage");
    Select(current);

    StartDrag(wave);
    QWidget* viewWidget = taker->GetWidget();
    const QPoint client(viewWidget->width() / 2, viewWidget->height() / 2);
    DragTo(viewWidget, client);
    EXPECT_EQ(GetDragCursorKind(), kDragCursorArrow);
    ReleaseAt(viewWidget, client);
    EXPECT_EQ(taker->dropped, wave);
    EXPECT_EQ(taker->point, client);

    // Over the status bar nothing takes it: no-drop, a beep, the tree as it was and the current
    // object selected again.
    const QStringList before = TreeTexts();
    const int beeps = host.Beeps();
    StartDrag(wave);
    current = GetCurrentProject()->GetCurrentObject();
    ASSERT_TRUE(current);
    QWidget* status = &main->StatusBar();
    DragTo(status, QPoint(20, status->height() / 2));
    EXPECT_EQ(GetDragCursorKind(), kDragCursorNoDrop);
    ReleaseAt(status, QPoint(20, status->height() / 2));
    EXPECT_EQ(host.Beeps(), beeps + 1);
    EXPECT_EQ(TreeTexts(), before);
    EXPECT_EQ(GetCurrentProject()->GetCurrentObject(), current);
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{ItemOf(current)});
    EXPECT_FALSE(DragImageWindow::Current());
}

TEST_F(ProjectBarTest, HoldingADragNearTheTopScrollsUp) {
    for (int i = 0; i < 120; ++i)
        AddThing(("Thing" + std::to_string(i)).c_str());
    // The tree lays the new items out as it paints, which it was asked to.
    QApplication::processEvents();
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QTreeWidgetItem* visible = tree->itemAt(QPoint(40, tree->viewport()->height() / 2));
    ASSERT_TRUE(visible);
    StartDrag(tree->ObjectOfItem(visible));
    const int before = bar->value();
    DragTo(tree->viewport(), QPoint(40, 5));
    EXPECT_TRUE(tree->IsAutoScrolling());
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() < before, 10000);
    // Out of the band the scrolling stops.
    DragTo(tree->viewport(), QPoint(40, tree->viewport()->height() / 2));
    EXPECT_FALSE(tree->IsAutoScrolling());
    ReleaseAt(tree->viewport(), QPoint(40, tree->viewport()->height() / 2));
}

TEST(ProjectBarDragCursorTest, EachKindIsBuiltOnceAndUnknownKindsRefuse) {
    QImage dragged(40, 16, QImage::Format_ARGB32);
    dragged.fill(Qt::blue);
    DragImageWindow drag(dragged, QPoint(10, 8));
    ForgetDragCursorKind();
    SetDragCursorKind(1, 10, 8);
    SetDragCursorKind(1, 10, 8);
    EXPECT_EQ(drag.CursorChanges(), 1);
    SetDragCursorKind(0, 10, 8);
    EXPECT_EQ(drag.CursorChanges(), 2);
    const QImage noDrop = drag.Composed();
    SetDragCursorKind(1, 10, 8);
    SetDragCursorKind(7, 10, 8);
    EXPECT_EQ(drag.CursorChanges(), 4);
    EXPECT_EQ(drag.Composed(), noDrop);

    // The badges' square is opaque; the arrow's corner beside it is not.
    for (int kind : {kDragCursorCopy, kDragCursorLink}) {
        const QImage cursor = ComposeDragCursor(kind).image;
        for (int y = kDragCursorBadgeSquare.top(); y <= kDragCursorBadgeSquare.bottom(); ++y)
            for (int x = kDragCursorBadgeSquare.left(); x <= kDragCursorBadgeSquare.right(); ++x)
                ASSERT_EQ(qAlpha(cursor.pixel(x, y)), 255) << kind << " " << x << "," << y;
        EXPECT_EQ(qAlpha(cursor.pixel(31, 0)), 0);
        EXPECT_NE(cursor, ComposeDragCursor(kDragCursorArrow).image);
    }
    EXPECT_NE(ComposeDragCursor(kDragCursorCopy).image, ComposeDragCursor(kDragCursorLink).image);
}

TEST(ProjectBarTreeImagesTest, EveryKindsIndexHasItsOwnPicture) {
    ASSERT_TRUE(CreateTreeImageList());
    const TreeImageList& list = *GetTreeImageList();
    // Every index an object kind answers; pairs are a kind in its parent's file and in its own.
    const std::vector<int> answered = {0,  1,  2,  3,  5,  6,  7,  9,  10, 11, 12, 13,
                                       14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 29,
                                       30, 36, 38, 40, 41, 42, 43, 44, 45, 46};
    std::vector<QImage> seen;
    for (int index : answered) {
        const QImage image = list.GetImage(index);
        ASSERT_EQ(image.size(), QSize(16, 16)) << index;
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    ++opaque;
        EXPECT_GT(opaque, 20) << index;
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_NE(image, seen[i]) << index << " looks like " << answered[i];
        seen.push_back(image);
    }
    // Corners of the bitmap's mask colour are transparent.
    EXPECT_EQ(qAlpha(list.GetImage(24).pixel(15, 15)), 0);
}

} // namespace
