// The main frame shown off screen over a new project, and the user's hand on its property panel:
// an object's pages shown with one tab selected, their controls found by id, clicked and typed
// into as a person does.
#pragma once

#include "TestSupport.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class PropertyPanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        InstallHostServices(&host);
        DefaultMemoryProfile().Clear();
        InstallApp(&app);
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->LoadFrame(kMainFrameResource));
        main->resize(1000, 700);
        main->show();
        QApplication::setActiveWindow(main.get());
        project = CreateProject("Project1");
    }
    void TearDown() override {
        delete GetCurrentProject();
        main.reset();
        InstallApp(nullptr);
        DefaultMemoryProfile().Clear();
        InstallHostServices(nullptr);
    }
    // Shows the object's pages on the tab they were last on.
    void Show(VeskObject* object) {
        project->SetCurrentObject(object);
        main->ShowObjectProperties();
    }
    // Shows the object's pages with the tab of `dialogId` selected.
    void ShowPage(VeskObject* object, int dialogId) {
        Show(object);
        const PropertyPageEntry* pages = object->GetPropertyPages();
        for (int index = 0; index < object->GetPropertyPageCount(); ++index)
            if (pages[index].dialogId == dialogId)
                main->PropertyPanel().TabCtrl().TabBar().setCurrentIndex(index);
        ASSERT_EQ(GetPropertyDialog().ShownPageId(), dialogId);
    }
    QWidget* Control(int id) { return main->PropertyPanel().Dialog().GetDlgItem(id); }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(Control(id)); }
    QAbstractButton* Button(int id) { return qobject_cast<QAbstractButton*>(Control(id)); }
    // What a label or an edit shows; "<none>" where the page has neither under that id.
    QString TextOf(int id) {
        if (auto* label = qobject_cast<QLabel*>(Control(id)))
            return label->text();
        if (QLineEdit* edit = Edit(id))
            return edit->text();
        return "<none>";
    }
    void Click(int id) {
        QAbstractButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
    // Types into the edit as the user does, replacing its text.
    void Type(int id, const char* text) {
        QLineEdit* edit = Edit(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    ShellHost host;
    CVeskApp app;
    std::unique_ptr<CMainFrame> main;
    Project* project = nullptr;
};
