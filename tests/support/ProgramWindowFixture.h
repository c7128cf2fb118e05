// The program started off screen on a document, with one view of ours open in a document
// window: what the tests that use views as a person does start from.
#pragma once

#include "TestSupport.h"

#include "framework/ViewWindow.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/CMainFrame.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ProgramWindowFixture : public ::testing::Test {
protected:
    // The example files, copied into the scratch folder so that a test may change and save them.
    void CopyExamples() {
        for (const auto& entry : std::filesystem::directory_iterator(ExamplePath("")))
            std::filesystem::copy(entry.path(), folder.Path() / entry.path().filename());
    }
    // The program started on `document` as automation (no tip), its profile in the scratch
    // folder, no key or button held, the main frame shown.
    void StartProgram(const std::string& document) {
        host.ScriptKeyState(false, false, false, false, false);
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder.Path() / "profile.ini").string());
        options.automation = true;
        options.document = document;
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        ASSERT_NE(main, nullptr);
        main->resize(1100, 800);
        main->show();
    }
    // `view` of `document`, which joins the open documents under `title`, in a new document
    // window whose client area is 640 x 480; then the view's first update.
    void OpenViewWindow(CVeskDoc* document, const char* title, CVeskView* view) {
        document->SetTitle(title);
        GetOpenDocuments().Add(document);
        document->AddView(view);
        frame = new CChildFrame;
        frame->CreateView(view);
        main->AddChildFrame(frame);
        frame->show();
        window = view->GetViewWindow();
        // The frame grows by what the client area lacks.
        frame->resize(frame->size() + QSize(640, 480) - window->size());
        QApplication::processEvents();
        ASSERT_EQ(window->size(), QSize(640, 480));
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (main) {
            CloseAllDocuments();
            main->close();
        }
        if (app)
            app->ExitInstance();
    }
    // The window's picture, written into the scratch folder and, when VESK_KEEP_PICTURES names
    // a folder, there too, under `name`; true when it shows more than one colour.
    bool KeepPicture(const std::string& name) {
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        EXPECT_TRUE(picture.save(QString::fromStdString((folder.Path() / name).string()), "PNG"));
        if (const char* keep = std::getenv("VESK_KEEP_PICTURES"))
            picture.save(QString::fromStdString(std::string(keep) + "/" + name), "PNG");
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                if (picture.pixel(x, y) != picture.pixel(0, 0))
                    return true;
        return false;
    }

    ScratchFolder folder;
    DesktopHost host;
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
    CChildFrame* frame = nullptr;
    ViewWindow* window = nullptr;
};
