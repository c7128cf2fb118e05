// The program started off screen with a model window to work in, its view 640x480, and what a
// person does there: keys, clicks and drags at window points, and Save Model As.
#pragma once

#include "ModalScript.h"
#include "ProgramWindowFixture.h"

#include "app/Project.h"
#include "framework/CMDIChildWnd.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/CFigureView.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/OpenDocuments.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

class ModelWindowFixture : public ProgramWindowFixture {
protected:
    static constexpr int kSaveModelAsCommand = 57604;

    void TearDown() override {
        host.SetAnswerNoToEverything(true);
        ProgramWindowFixture::TearDown();
    }
    // File > New > Model, its window's view made 640x480.
    void NewModelWindow() {
        ModalScript script;
        script.EnterText("Model");
        ASSERT_TRUE(main->SendCommand(kCommandFileNew));
        ASSERT_NO_FATAL_FAILURE(TakeModelWindow());
    }
    // The open model window becomes the one the test works in, at the size it opened with.
    void FindModelWindow() {
        document = nullptr;
        for (CVeskDoc* open = GetOpenDocuments().Head(); open; open = open->nextOpenDocument)
            if ((document = dynamic_cast<CFigureDoc*>(open)))
                break;
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<CFigureView*>(document->GetViews().front());
        ASSERT_NE(view, nullptr);
        model = document->GetModel();
        window = view->GetViewWindow();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
    }
    // The open model window becomes the one the test works in, its view 640x480.
    void TakeModelWindow() {
        ASSERT_NO_FATAL_FAILURE(FindModelWindow());
        QWidget* child = window;
        while (child && !dynamic_cast<CMDIChildWnd*>(child))
            child = child->parentWidget();
        ASSERT_NE(child, nullptr);
        child->resize(child->size() + QSize(640, 480) - window->size());
        QApplication::processEvents();
        ASSERT_EQ(window->size(), QSize(640, 480));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window->setFocus();
        QApplication::processEvents();
        QTest::keyClick(window, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    // The mouse moved to `to`, the left button held or not.
    void Move(QPoint to, bool left = false) {
        host.ScriptKeyState(false, false, false, left, false);
        QTest::mouseMove(window, to);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Move(at);
        const bool left = button == Qt::LeftButton;
        host.ScriptKeyState(false, false, false, left, !left);
        QTest::mousePress(window, button, Qt::NoModifier, at);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, button, Qt::NoModifier, at);
    }
    // A left drag through the middle of the way.
    void Drag(QPoint from, QPoint to) {
        host.ScriptKeyState(false, false, false, true, false);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window, (from + to) / 2);
        QTest::mouseMove(window, to);
        host.ScriptKeyState(false, false, false, false, false);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    // The window pixel of a point as the view shows it now.
    QPoint At(ControlPoint* point) {
        view->PrepareFigureForView();
        const Vec3* at = point->GetScreenPosition(*view->renderInfo);
        return QPoint(int(std::lround(at->x)), int(std::lround(at->y)));
    }
    std::vector<ListNode*> Splines() {
        std::vector<ListNode*> nodes;
        for (ListNode* node = model->splines; node; node = node->next)
            nodes.push_back(node);
        return nodes;
    }
    std::vector<ControlPoint*> Run(ListNode* node) {
        std::vector<ControlPoint*> run;
        ForEachSplinePoint(node->item, [&](ControlPoint* point) { run.push_back(point); });
        return run;
    }
    std::vector<ControlPoint*> Selected() {
        std::vector<ControlPoint*> points;
        GroupObject* group = GetCurrentProject()->GetCurrentGroup();
        for (ListNode* node = group ? group->controlPoints : nullptr; node; node = node->next)
            points.push_back(node->item);
        return points;
    }
    // Saved through Save Model As into the scratch folder under `name`; the file's bytes.
    std::string SaveAs(const std::string& name) {
        const std::filesystem::path path = folder.Path() / name;
        ModalScript script;
        script.ChooseFile(QString::fromStdString(path.string()));
        EXPECT_TRUE(main->SendCommand(kSaveModelAsCommand));
        return ReadWholeFile(path);
    }

    CFigureDoc* document = nullptr;
    CFigureView* view = nullptr;
    FigureCache* model = nullptr;
};
