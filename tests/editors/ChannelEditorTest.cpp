// Channel windows off screen in the started program: the item list's rows and keys, the graph's
// layout, drags and markers, the curves' colours and shapes, the grid setting, a golden picture,
// and the example project's channel opened from the tree.
#include "PlainObject.h"
#include "ProgramWindowFixture.h"

#include "animation/Channel.h"
#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelItemList.h"
#include "editors/ui/CChannelPropertyPage.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/CRulerWnd.h"
#include "editors/ui/ChannelCommands.h"
#include "editors/ui/ChannelDocTemplate.h"
#include "foundation/MemoryPool.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMenu.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ChannelViewPrefs.h"
#include "shell/prefs/CVK3DPropertySheet.h"

#include <QAbstractButton>
#include <QPainter>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <QMenu>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const String kEditorItemNames[3] = {String("Alpha"), String("Beta"), String("Gamma")};
constexpr float kEditorItemDefaults[3] = {0, 25, 50};

// Scheme colours as the window shows them.
QRgb EditorSchemeColour(int item) {
    const std::uint32_t colour = SchemeItemTable()[item].colour;
    return qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

// `backgroundParts` of the background to one of the Objects colour, per channel.
QRgb EditorBlend(int backgroundParts) {
    const QRgb b = EditorSchemeColour(kSchemeBackground), o = EditorSchemeColour(kSchemeObjects);
    const int parts = backgroundParts + 1;
    return qRgb((backgroundParts * qRed(b) + qRed(o)) / parts,
                (backgroundParts * qGreen(b) + qGreen(o)) / parts,
                (backgroundParts * qBlue(b) + qBlue(o)) / parts);
}

// Pixels of the picture more than 2 levels off the golden picture in some channel; every pixel
// when the sizes differ.
int PixelsDifferingFromGolden(const QImage& drawn, const char* name) {
    const QImage golden(QString::fromStdString(TestDataPath(std::string("app/") + name).string()));
    if (golden.size() != drawn.size())
        return drawn.width() * drawn.height();
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = golden.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                std::abs(qBlue(a) - qBlue(b)) > 2)
                ++differing;
        }
    return differing;
}

class ChannelEditorTest : public ProgramWindowFixture {
protected:
    void SetUp() override {
        ChannelGridOn = 1;
        StartProgram("");
        if (!GetCurrentProject())
            CreateProject("Project1");
        owner = new PlainObject;
        first = MakeChannel("Lid");
        second = MakeChannel("Base");
    }
    void TearDown() override {
        CMenu::SetPopupRunner(nullptr);
        GetApp().CommandMode.SetMode(kCommandModeEdit);
        // The new project is not saved: closing it asks nothing.
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
        while (VeskObject* child = owner->GetFirstChild())
            delete child;
        delete owner;
        ChannelGridOn = 1;
    }
    Channel* MakeChannel(const char* name) {
        auto* channel =
            new Channel(name, 3, kEditorItemNames, kEditorItemDefaults, GeneralAlloc, GeneralFree);
        owner->AppendChild(channel);
        return channel;
    }
    static CChannelItemList& ListOf(CChannelDoc& document) { return *document.GetItemList(); }
    // The rows as the list shows them, an item indented under its channel.
    static std::vector<std::string> Rows(CChannelDoc& document) {
        std::vector<std::string> rows;
        CChannelItemList& list = ListOf(document);
        for (int top = 0; top < list.topLevelItemCount(); ++top) {
            QTreeWidgetItem* channel = list.topLevelItem(top);
            rows.push_back(channel->text(0).toStdString());
            for (int child = 0; child < channel->childCount(); ++child)
                rows.push_back("  " + channel->child(child)->text(0).toStdString());
        }
        return rows;
    }
    static bool AddModeEnabled(CChannelDoc& document) {
        CommandUpdate update;
        update.id = kCommandAddMode;
        EXPECT_TRUE(document.HandleUpdate(update));
        return update.enabled;
    }
    // The graph's client area made `width` x `height` pixels.
    static void SizeGraph(CChannelDoc& document, int width, int height) {
        CChannelView* view = document.GetChannelView();
        CMDIChildWnd* windowFrame = CMDIChildWnd::FrameOfView(view);
        QWidget* graph = view->GetViewWindow();
        windowFrame->resize(windowFrame->size() + QSize(width, height) - graph->size());
        QApplication::processEvents();
        ASSERT_EQ(graph->size(), QSize(width, height));
    }
    static QRgb Pixel(CChannelView& view, int x, int y) {
        return view.GetViewWindow()->Surface().pixel(x, y) | 0xff000000u;
    }
    // The mouse as the user holds it: buttons and keys read while the handlers run.
    void Hold(bool alt, bool left, bool right) {
        host.ScriptKeyState(false, false, alt, left, right);
    }

    PlainObject* owner = nullptr;
    Channel* first = nullptr;
    Channel* second = nullptr;
};

TEST_F(ChannelEditorTest, RowsFollowTheChannelsAndItemsAddedAndRemoved) {
    ChannelItem* beta = first->GetItem(1);
    ChannelItem* gamma = first->GetItem(2);
    CChannelDoc* document = OpenChannelItemWindow(*beta);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), "Channel");
    EXPECT_EQ(GetOpenDocuments().Head(), document);
    // The item's channel is listed first; the item is current.
    EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Lid", "  Beta"}));
    EXPECT_EQ(document->currentItem, beta);
    EXPECT_TRUE(AddModeEnabled(*document));
    // A second item goes under the same row; an item already listed is only selected.
    document->AddItem(gamma, 0);
    EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Lid", "  Beta", "  Gamma"}));
    EXPECT_EQ(document->currentItem, beta);
    document->AddItem(gamma, 1);
    EXPECT_EQ(Rows(*document).size(), 3u);
    EXPECT_EQ(document->currentItem, gamma);

    // A channel lists every item it holds, expanded, and its row is current: no item is.
    ChannelItem* alpha = second->GetItem(0);
    second->GetItem(2);
    document->AddChannel(second);
    EXPECT_EQ(Rows(*document),
              (std::vector<std::string>{"Lid", "  Beta", "  Gamma", "Base", "  Alpha", "  Gamma"}));
    EXPECT_TRUE(document->FindRow(second)->treeItem->isExpanded());
    EXPECT_EQ(document->currentRow, document->FindRow(second));
    EXPECT_EQ(document->currentItem, nullptr);
    EXPECT_FALSE(AddModeEnabled(*document));
    EXPECT_EQ(document->FindObject(alpha), alpha);
    EXPECT_EQ(document->FindObject(first->GetItem(0)), nullptr);

    // Removing an item keeps its channel's row; removing a channel takes its items' rows.
    document->AddItem(gamma, 1);
    document->RemoveItem(gamma);
    EXPECT_EQ(Rows(*document),
              (std::vector<std::string>{"Lid", "  Beta", "Base", "  Alpha", "  Gamma"}));
    // The row the tree selects in its place, if any, is current.
    EXPECT_NE(document->currentItem, gamma);
    const QList<QTreeWidgetItem*> selected = ListOf(*document).selectedItems();
    EXPECT_EQ(document->currentRow,
              selected.isEmpty() ? nullptr : CChannelItemList::RowOf(selected.front()));
    document->RemoveChannel(second);
    EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Lid", "  Beta"}));
    EXPECT_EQ(document->FindObject(alpha), nullptr);
    EXPECT_EQ(document->Rows().size(), 2u);
    // Nothing happens for objects that have no row.
    document->RemoveChannel(second);
    document->RemoveItem(alpha);
    EXPECT_EQ(document->Rows().size(), 2u);

    // Deleting an item from the project lets every channel window go of it.
    EXPECT_EQ(beta->Delete(), 1);
    EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Lid"}));
}

TEST_F(ChannelEditorTest, TheListsKeysGoToTheGraphAndRemoveRowsAndOnlyItemsOpenTheMenu) {
    first->GetItem(0);
    first->GetItem(1);
    CChannelDoc* document = OpenChannelWindow(*first);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), "Lid Channel");
    EXPECT_EQ(document->GetTitle(), "Lid Channel");
    CChannelItemList& list = ListOf(*document);
    QSplitter* split = qobject_cast<QSplitter*>(list.parentWidget());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(list.width(), 130);

    QApplication::setActiveWindow(main);
    list.setFocus();
    QApplication::processEvents();
    QTest::keyClick(&list, Qt::Key_Escape);
    QWidget* graph = document->GetChannelView()->GetViewWindow();
    EXPECT_EQ(graph->window()->focusWidget(), graph);

    // The right button beside the items opens nothing; on an item it selects it and opens 402.
    std::vector<std::vector<int>> menus;
    CMenu::SetPopupRunner([&menus](QMenu& shown, QPoint) -> QAction* {
        std::vector<int> commands;
        for (QAction* action : shown.actions())
            commands.push_back(CMenu::CommandOf(action));
        menus.push_back(commands);
        return nullptr;
    });
    const QPoint below(20, list.viewport()->height() - 5);
    QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier, below);
    EXPECT_TRUE(menus.empty());
    QTreeWidgetItem* alphaRow = document->FindRow(first->FindItem(0))->treeItem;
    QTest::mouseClick(list.viewport(), Qt::RightButton, Qt::NoModifier,
                      list.visualItemRect(alphaRow).center());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<int>{kCommandRemove, 0, kCommandProperties}));
    EXPECT_EQ(document->currentItem, first->FindItem(0));

    // Delete removes the current item's row, then, with the channel's row current, all of them.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(Rows(*document), (std::vector<std::string>{"Lid", "  Beta"}));
    list.SelectRowItem(document->FindRow(first)->treeItem);
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_TRUE(Rows(*document).empty());
    EXPECT_TRUE(document->Rows().empty());
    QTest::keyClick(&list, Qt::Key_Delete);
}

TEST_F(ChannelEditorTest, AResizeKeepsTheRulersAndTheOriginAtTheLowerLeft) {
    ChannelItem* alpha = first->GetItem(0);
    alpha->SetKey(1, 0);
    alpha->SetKey(21, 50);
    CChannelDoc* document = OpenChannelItemWindow(*alpha);
    ASSERT_NE(document, nullptr);
    CChannelView& view = *document->GetChannelView();
    for (QSize size : {QSize(400, 300), QSize(250, 180), QSize(600, 420)}) {
        SizeGraph(*document, size.width(), size.height());
        QWidget* graph = view.GetViewWindow();
        EXPECT_EQ(graph->pos(), QPoint(50, 24));
        EXPECT_EQ(view.FrameRuler().geometry(), QRect(0, 0, size.width() + 50, 24));
        EXPECT_EQ(view.ValueRuler().geometry(), QRect(0, 24, 50, size.height()));
        EXPECT_EQ(view.originX, 1);
        EXPECT_EQ(view.originY, size.height());
        // The first key keeps its place at the lower left as the window grows: frame 1 on the
        // left edge, value 0 at the pan the fit chose.
        EXPECT_FLOAT_EQ(GraphWindowX(*view.renderInfo, view.GraphArea(), 0), 1);
    }
}

TEST_F(ChannelEditorTest, DragsPanAndZoomTheGraphAndTheRulersFollowTheMouse) {
    CChannelDoc* document = OpenChannelItemWindow(*first->GetItem(0));
    ASSERT_NE(document, nullptr);
    SizeGraph(*document, 400, 300);
    CChannelView& view = *document->GetChannelView();
    RenderInfo& mapping = *view.renderInfo;
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 10); // an item without keys is not fitted
    EXPECT_EQ(view.FrameRuler().Ticks().front().label, "5");
    EXPECT_EQ(view.ValueRuler().Ticks().front().label, "0");

    // Move mode: dragging right stops at frame 1 and resumes from where it stopped.
    GetApp().CommandMode.SetMode(kCommandModeMove);
    Hold(false, true, false);
    view.OnLeftButtonDown(100, 100);
    view.OnMouseMove(60, 120);
    EXPECT_FLOAT_EQ(mapping.panX, -4);
    EXPECT_FLOAT_EQ(mapping.panY, -10);
    view.OnMouseMove(200, 120);
    EXPECT_FLOAT_EQ(mapping.panX, 0);
    view.OnMouseMove(190, 120);
    EXPECT_FLOAT_EQ(mapping.panX, -1);
    // Value 0 now lies 20 pixels below the bottom edge, its label partly shown.
    EXPECT_EQ(view.ValueRuler().Ticks().front().label, "0");
    EXPECT_EQ(view.ValueRuler().Ticks().front().position, 320);
    Hold(false, false, false);
    view.OnLeftButtonUp(190, 120);
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);

    // Zoom mode with Alt: the left button acts as the right one and drags a rectangle.
    mapping.panX = mapping.panY = 0;
    GetApp().CommandMode.SetMode(kCommandModeZoom);
    Hold(true, true, false);
    view.OnLeftButtonDown(101, 100);
    EXPECT_TRUE(view.GetViewWindow()->HasRubberBand());
    view.OnMouseMove(201, 250);
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 10);
    Hold(true, false, false);
    view.OnLeftButtonUp(201, 250);
    EXPECT_FALSE(view.GetViewWindow()->HasRubberBand());
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 40);
    EXPECT_FLOAT_EQ(mapping.VerticalScale(), 4);
    EXPECT_EQ(GetApp().CommandMode.GetMode(), kCommandModeEdit);

    // One marker line on each ruler; a new scale drops it.
    Hold(false, false, false);
    view.OnMouseMove(120, 80);
    view.OnMouseMove(130, 90);
    EXPECT_EQ(view.FrameRuler().Marker(), 130);
    EXPECT_EQ(view.ValueRuler().Marker(), 90);
    view.RedrawRulerScales();
    EXPECT_EQ(view.FrameRuler().Marker(), -1);
    EXPECT_EQ(view.ValueRuler().Marker(), -1);

    // The Tools bar carries the channel editor's seven buttons after its first.
    view.OnActivateView(true, &view, nullptr);
    CVeskToolBar& tools = main->ToolsBar();
    EXPECT_EQ(main->ToolsBarMode, 6);
    EXPECT_EQ(tools.GetButtonCount(), 8);
    for (int command : {kCommandAddMode, kCommandInsert, kCommandDelete, kCommandPeak,
                        kCommandSmooth, kCommandGroupMode, kCommandLassoMode})
        EXPECT_NE(tools.FindButton(command), nullptr) << command;
    EXPECT_EQ(tools.GetButtonStyle(kCommandAddMode), ButtonStyle::Check);
    EXPECT_EQ(tools.GetButtonStyle(kCommandInsert), ButtonStyle::Push);

    // Turn is always disabled; the graph has no context menu.
    CommandUpdate turn;
    turn.id = kCommandTurn;
    EXPECT_TRUE(view.HandleUpdate(turn));
    EXPECT_FALSE(turn.enabled);
    CMenu::SetPopupRunner([](QMenu&, QPoint) -> QAction* {
        ADD_FAILURE() << "a menu opened over the graph";
        return nullptr;
    });
    view.OnRightButtonDown(50, 50);
    view.OnRightButtonUp(50, 50);
}

TEST_F(ChannelEditorTest, CurvesTakeTheColoursOfTheirItemAndRepeat) {
    ChannelGridOn = 0;
    ChannelItem* empty = first->GetItem(1); // default 25
    ChannelItem* keyed = first->GetItem(0);
    keyed->SetDefaultInterpolation(kLinear);
    keyed->SetKey(1, 0);
    keyed->SetKey(11, 50);
    CChannelDoc* document = OpenChannelItemWindow(*empty);
    ASSERT_NE(document, nullptr);
    document->AddItem(keyed, 0);
    SizeGraph(*document, 400, 300);
    CChannelView& view = *document->GetChannelView();
    RenderInfo& mapping = *view.renderInfo;
    mapping.panX = mapping.panY = 0;
    mapping.aspect = 0.2f;
    mapping.SetScale(10);
    const QRgb half = EditorBlend(1), quarter = EditorBlend(3);
    const QRgb objects = EditorSchemeColour(kSchemeObjects);
    const QRgb background = EditorSchemeColour(kSchemeBackground);

    // Current: the empty item's default line in H, the keyed one in H with its flat tail in Q.
    view.DrawNow();
    EXPECT_EQ(Pixel(view, 300, 300 - 50), half);
    EXPECT_EQ(Pixel(view, 51, 250), half);     // on the segment from (1, 300) to (101, 200)
    EXPECT_EQ(Pixel(view, 300, 200), quarter); // the last key's tail to the right edge
    // The keyed item current: it takes O and its tail H; the empty one Q.
    document->AddItem(keyed, 1);
    view.DrawNow();
    EXPECT_EQ(Pixel(view, 300, 250), quarter);
    EXPECT_EQ(Pixel(view, 51, 250), objects);
    EXPECT_EQ(Pixel(view, 300, 200), half);

    // Repeating: a copy every 100 pixels in the copy colour, with the jump back at each key span.
    keyed->SetRepeat(true);
    view.DrawNow();
    EXPECT_EQ(Pixel(view, 151, 250), half);
    EXPECT_EQ(Pixel(view, 251, 250), half);
    EXPECT_EQ(Pixel(view, 101, 250), half); // the jump from 50 back to 0
    EXPECT_EQ(Pixel(view, 300, 200), background);
    // At 0.3 pixel per frame the span is 3 pixels: no copies.
    mapping.aspect = 2 / 0.3f;
    mapping.SetScale(0.3f);
    view.DrawNow();
    EXPECT_EQ(Pixel(view, 6, 233), background);
    EXPECT_EQ(Pixel(view, 60, 200), background);
}

TEST_F(ChannelEditorTest, DamagedKeysAreDrawnClippedAndNeverLoop) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ChannelItem* item = first->GetItem(0);
    item->SetRepeat(true);
    item->SetDefaultInterpolation(kLinear);
    item->SetKey(1, 0);
    item->SetKey(11, 40);
    item->SetKey(21, 20);
    // Far left of frame 1, as a damaged file could have them, and a value that is no number.
    for (ChannelKey* key = item->firstKey; key; key = key->next)
        key->frame -= 1e7f;
    item->firstKey->next->value = nan;
    CChannelDoc* document = OpenChannelItemWindow(*item);
    ASSERT_NE(document, nullptr);
    SizeGraph(*document, 400, 300);
    CChannelView& view = *document->GetChannelView();
    RenderInfo& mapping = *view.renderInfo;
    // The fit saw only the finite keys.
    EXPECT_TRUE(std::isfinite(mapping.HorizontalScale()) && std::isfinite(mapping.VerticalScale()));
    mapping.panX = 0;
    mapping.SetScale(10); // a period of 200 pixels, a hundred million pixels to the left
    view.DrawNow();
    item->firstKey->value = std::numeric_limits<float>::infinity();
    view.DrawNow();
    EXPECT_TRUE(view.renderInfo->HasFlag(kRenderBufferReady));
}

TEST_F(ChannelEditorTest, OneViewSwitchingTheGridOffHidesItInAllAndOnThePage) {
    CChannelDoc* one = OpenChannelItemWindow(*first->GetItem(0));
    CChannelDoc* other = OpenChannelItemWindow(*second->GetItem(0));
    ASSERT_TRUE(one && other);
    SizeGraph(*one, 400, 300);
    SizeGraph(*other, 400, 300);
    CChannelView& a = *one->GetChannelView();
    CChannelView& b = *other->GetChannelView();
    const QRgb grid = EditorSchemeColour(kSchemeGrid);
    a.DrawNow();
    b.DrawNow();
    // Frame 5's line at x 41, value 125's at y 50.
    EXPECT_EQ(Pixel(b, 41, 20), grid);
    EXPECT_EQ(Pixel(b, 200, 50), grid);
    a.renderInfo->SetGridOff();
    b.DrawNow();
    EXPECT_NE(Pixel(b, 41, 20), grid);

    CChannelPropertyPage page;
    page.ReadSettings();
    EXPECT_EQ(page.grid, 0);
    page.grid = 1;
    page.ApplySettings();
    b.DrawNow();
    EXPECT_EQ(Pixel(b, 41, 20), grid);
}

TEST_F(ChannelEditorTest, HoldLinearAndSplineKeysOfARepeatingItemDrawAsTheGoldenPicture) {
    ChannelItem* item = first->GetItem(0);
    item->SetRepeat(true);
    const std::pair<float, float> keys[] = {{1, 0}, {6, 60}, {12, 20}, {20, 80}, {26, 40}};
    const int kinds[] = {kHold, kLinear, kSpline, kSpline, kSpline};
    for (std::size_t index = 0; index < std::size(keys); ++index)
        item->SetKey(keys[index].first, keys[index].second)->SetOwnInterpolation(kinds[index]);
    CChannelDoc* document = OpenChannelItemWindow(*item);
    ASSERT_NE(document, nullptr);
    SizeGraph(*document, 400, 300);
    CChannelView& view = *document->GetChannelView();
    RenderInfo& mapping = *view.renderInfo;
    mapping.panX = 0;
    mapping.panY = 10;
    mapping.aspect = 0.5f;
    mapping.SetScale(6);
    view.DrawNow();
    const QImage drawn = view.GetViewWindow()->Surface().convertToFormat(QImage::Format_RGB32);
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
        drawn.save(QString::fromStdString(std::string(keep) + "/ChannelCurves.png"), "PNG");
    EXPECT_EQ(PixelsDifferingFromGolden(drawn, "ChannelCurves.png"), 0);
}

TEST_F(ChannelEditorTest, DenseCurvesOfSeveralKeysToAPixelDrawAsTheGoldenPicture) {
    // About three keys to a pixel column, repeating, some selected, over an item that cannot be
    // edited: each item draws thousands of lines, more than a node of a display list holds.
    ChannelItem* dense = first->GetItem(0);
    dense->SetRepeat(true);
    const int kinds[] = {kSpline, kSpline, kLinear, kSpline, kHold};
    for (int index = 0; index < 700; ++index) {
        const float step = static_cast<float>(index);
        ChannelKey* key = dense->SetKey(1 + 0.25f * step,
                                        40 * std::sin(0.37f * step) + 10 * std::sin(0.05f * step));
        key->SetOwnInterpolation(kinds[index % 5]);
        if (index % 7 == 0)
            key->flags |= kChannelKeySelected;
    }
    ChannelItem* fixed = first->GetItem(1);
    fixed->SetEditable(false);
    for (int index = 0; index < 300; ++index)
        fixed->SetKey(1 + 0.6f * static_cast<float>(index),
                      60 + 20 * std::sin(0.9f * static_cast<float>(index)));
    CChannelDoc* document = OpenChannelWindow(*first);
    ASSERT_NE(document, nullptr);
    document->AddItem(dense, 1);
    SizeGraph(*document, 240, 160);
    CChannelView& view = *document->GetChannelView();
    RenderInfo& mapping = *view.renderInfo;
    mapping.panX = 0;
    mapping.panY = 30;
    mapping.aspect = 1.25f;
    mapping.SetScale(1.2f);
    // Markers of size 1 above, of size 2 below.
    QImage drawn(240, 320, QImage::Format_RGB32);
    QPainter painter(&drawn);
    std::int16_t& markerSize = SchemeItemTable()[kSchemeControlPoints].size;
    const std::int16_t schemeSize = markerSize;
    for (std::int16_t size = 1; size <= 2; ++size) {
        markerSize = size;
        view.DrawNow();
        painter.drawImage(0, 160 * (size - 1), view.GetViewWindow()->Surface());
    }
    markerSize = schemeSize;
    painter.end();
    if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
        drawn.save(QString::fromStdString(std::string(keep) + "/ChannelDenseCurves.png"), "PNG");
    EXPECT_EQ(PixelsDifferingFromGolden(drawn, "ChannelDenseCurves.png"), 0);
}

TEST_F(ChannelEditorTest, KeysWrittenDirectlyBetweenDrawsDrawAsInAWindowDrawingThemAfresh) {
    // Keys are written in many places without their tangents being updated; a window that drew
    // them before must show each edit as a window that never drew them does.
    ChannelItem* item = first->GetItem(0);
    for (int index = 0; index < 12; ++index)
        item->SetKey(1 + 3 * static_cast<float>(index), 30 * std::sin(0.9f * index));
    ChannelItem* other = first->GetItem(1);
    for (int index = 0; index < 5; ++index)
        other->SetKey(1 + 7 * static_cast<float>(index), 20 + 10 * static_cast<float>(index % 2));
    auto openView = [&]() -> CChannelView* {
        CChannelDoc* document = OpenChannelWindow(*first);
        if (!document)
            return nullptr;
        SizeGraph(*document, 240, 160);
        CChannelView* view = document->GetChannelView();
        RenderInfo& mapping = *view->renderInfo;
        mapping.panX = 0;
        mapping.panY = 40;
        mapping.aspect = 0.25f;
        mapping.SetScale(6);
        view->DrawNow();
        return view;
    };
    CChannelView* view = openView();
    ASSERT_NE(view, nullptr);
    ChannelKey* key = item->firstKey;
    for (int index = 0; index < 5; ++index)
        key = key->next;
    const struct {
        const char* edit;
        void (*apply)(ChannelKey& key);
    } edits[] = {
        {"value", [](ChannelKey& key) { key.value += 25; }},
        {"previous key's value", [](ChannelKey& key) { key.previous->value -= 20; }},
        {"frame", [](ChannelKey& key) { key.frame += 1.5f; }},
        {"gamma", [](ChannelKey& key) { key.tangentParameters[2] = 45; }},
        {"magnitude", [](ChannelKey& key) { key.tangentParameters[1] = 2.5f; }},
        {"smooth flag", [](ChannelKey& key) { key.flags &= ~KeyFlags::Smooth; }},
        {"tangents set",
         [](ChannelKey& key) {
             key.nextTangent = Vec2{4, -9};
         }},
    };
    // Each edit is drawn by the window that drew the keys before it, which then makes way for a
    // new one: that draws the edit afresh and the next edit in its turn.
    for (const auto& edit : edits) {
        edit.apply(*key);
        view->DrawNow();
        const QImage drawn = view->GetViewWindow()->Surface().copy();
        // Closed and opened in one go: the old frame still waits for the event loop then.
        view->GetDocument()->OnCloseDocument();
        view = openView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(drawn, view->GetViewWindow()->Surface()) << edit.edit;
    }
}

} // namespace
