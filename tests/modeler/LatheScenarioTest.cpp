// Lathe and Extrude as a person uses them, off screen in a new model's 640x480 front view: a
// profile laid with Add Lock Mode, "L", the top ring taken by a Group Mode drag, "E" and a drag
// of the copies, Ctrl+Z and Ctrl+Y, the model saved through Save Model As equal to
// tests/data/modeler/Lathed.mdl. And the font dialog of the model window, whose choices change
// nothing.
#include "ModalScript.h"
#include "ModelWindowFixture.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "framework/CFontDialog.h"
#include "framework/CMDIChildWnd.h"
#include "model/ControlPointList.h"
#include "model/ControlPointSelection.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/SculptUndo.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "modeler/ui/CVeskFontDialog.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int kLatheGroupMode = 32785;

class LatheScenario : public ModelWindowFixture {
protected:
    CommandUpdate Update(int command) {
        CommandUpdate update;
        update.id = command;
        EXPECT_TRUE(view->HandleUpdate(update)) << command;
        return update;
    }
};

TEST_F(LatheScenario, AProfileLathedItsTopRingExtrudedAndDraggedSavesAsTheFixture) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());

    // A profile of three points right of the view's vertical axis, the last one current.
    Key(Qt::Key_A, Qt::ShiftModifier);
    const std::vector<QPoint> profile = {{400, 140}, {460, 240}, {420, 340}};
    for (const QPoint& at : profile)
        Click(at);
    Click(QPoint(420, 400), Qt::RightButton);
    ASSERT_EQ(Splines().size(), 1u);
    Click(profile[1]);
    ASSERT_NE(GetCurrentControlPoint(), nullptr);
    EXPECT_TRUE(Update(kCommandLathe).enabled);
    EXPECT_FALSE(Update(kCommandExtrudeMode).enabled);

    Key(Qt::Key_L);
    std::vector<ListNode*> nodes = Splines();
    ASSERT_EQ(nodes.size(), 3u + 8u);
    EXPECT_EQ(GetCurrentControlPoint(), nullptr);
    for (std::size_t l = 0; l < 3; ++l)
        EXPECT_EQ(Run(nodes[l]).size(), 8u);
    for (std::size_t k = 3; k < nodes.size(); ++k)
        EXPECT_EQ(Run(nodes[k]).size(), 3u);
    // Seen from the front, each ring is a line at its profile point's height.
    EXPECT_EQ(At(Run(nodes[0])[0]), profile[0]);
    EXPECT_EQ(At(Run(nodes[0])[4]).y(), profile[0].y());

    // The top ring with the meridians' first points on it, taken by a band.
    view->HandleCommand(kLatheGroupMode);
    Drag(QPoint(200, profile[0].y() - 10), QPoint(450, profile[0].y() + 10));
    ASSERT_EQ(Selected().size(), 16u);
    EXPECT_TRUE(Update(kCommandExtrudeMode).enabled);

    Key(Qt::Key_E);
    const std::vector<ControlPoint*> copies = Selected();
    ASSERT_EQ(copies.size(), 8u);
    ASSERT_EQ(GetCurrentControlPoint(), copies.front());
    nodes = Splines();
    ASSERT_EQ(nodes.size(), 3u + 8u + 1u);
    EXPECT_EQ(Run(nodes.back()).size(), 8u);
    // Each meridian began on the ring: it goes on by one point, on the ring's copy.
    for (std::size_t k = 3; k < 11; ++k) {
        const std::vector<ControlPoint*> meridian = Run(nodes[k]);
        ASSERT_EQ(meridian.size(), 4u);
        EXPECT_EQ(meridian[0]->stackPrev->cpid, copies[k - 3]->cpid);
    }

    // The copies dragged up by their translate handle, the current point.
    const QPoint grab = At(copies.front());
    view->HandleCommand(kCommandEditMode);
    Drag(grab, grab + QPoint(0, -60));
    EXPECT_EQ(At(copies.front()), grab + QPoint(0, -60));
    EXPECT_EQ(At(Run(nodes[3])[0]), grab + QPoint(0, -60));
    const std::vector<ControlPoint*> copyRing = Run(nodes.back());

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(At(copyRing.front()), grab);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(At(copyRing.front()), grab + QPoint(0, -60));
    EXPECT_TRUE(KeepPicture("lathed.png"));

    const std::string saved = SaveAs("Lathed.mdl");
    EXPECT_EQ(saved, ReadWholeFile(TestDataPath("modeler/Lathed.mdl")));
}

TEST_F(LatheScenario, TheFontDialogShowsItsListsAndNoChoiceChangesTheModel) {
    CopyExamples();
    ASSERT_NO_FATAL_FAILURE(StartProgram((folder.Path() / "Box.mdl").string()));
    ASSERT_NO_FATAL_FAILURE(TakeModelWindow());
    view->OnBonesMode();
    EXPECT_FALSE(Update(kCommandFonts).enabled);
    view->OnModelingMode();
    ASSERT_TRUE(Update(kCommandFonts).enabled);

    const std::string before = SaveAs("Before.mdl");
    SculptUndoList* undo = GetSculptUndoList(*model);
    const UndoElement* cursor = undo ? undo->cursor : nullptr;
    int shown = 0;
    const auto answer = [&](const char* action) {
        return [&, action](QDialog& dialog) {
            auto* font = dynamic_cast<CVeskFontDialog*>(&dialog);
            ASSERT_NE(font, nullptr);
            ++shown;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Font"));
            for (int id : {kFontFamilyList, kFontStyleList, kFontSizeList})
                EXPECT_GT(font->GetCount(id), 0) << id;
            for (int id :
                 {kFontSample, kVeskFontText, kFontApply, kFontHelp, int(kIdOk), int(kIdCancel)})
                EXPECT_NE(font->GetDlgItem(id), nullptr) << id;
            EXPECT_FALSE(font->GetDlgItem(kFontHelp)->isEnabled());
            auto* families = qobject_cast<QListWidget*>(font->GetDlgItem(kFontFamilyList));
            ASSERT_NE(families, nullptr);
            families->setCurrentRow(families->count() - 1);
            EXPECT_EQ(font->GetChosenFont().family(), families->currentItem()->text());
            auto* text = qobject_cast<QLineEdit*>(font->GetDlgItem(kVeskFontText));
            ASSERT_NE(text, nullptr);
            QTest::keyClicks(text, QStringLiteral("Vesk"));
            if (std::string(action) == "Apply") {
                QTest::mouseClick(qobject_cast<QPushButton*>(font->GetDlgItem(kFontApply)),
                                  Qt::LeftButton);
                EXPECT_TRUE(dialog.isVisible()) << "Apply leaves the dialog open";
            }
            const int close = std::string(action) == "OK" ? kIdOk : kIdCancel;
            QTest::mouseClick(qobject_cast<QPushButton*>(font->GetDlgItem(close)), Qt::LeftButton);
        };
    };
    // The font dialog is on no menu: the Tools bar's button in modeling mode opens it.
    QAction* fonts = main->ToolsBar().FindButton(kCommandFonts);
    ASSERT_NE(fonts, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(fonts->isEnabled());
    for (const char* action : {"OK", "Apply", "Cancel"}) {
        SCOPED_TRACE(action);
        ModalScript script;
        script.Run(answer(action));
        fonts->trigger();
        EXPECT_FALSE(model->IsSubtreeModified());
        undo = GetSculptUndoList(*model);
        EXPECT_EQ(undo ? undo->cursor : nullptr, cursor);
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(SaveAs("After.mdl"), before);
}

} // namespace
