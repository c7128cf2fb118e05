// Which camera or light a choreography window looks through is said where a person looks: its
// item in the view's context menu carries the radio mark, and the window's caption names it.
#include "ChorWindowFixture.h"

#include "choreography/Camera.h"
#include "choreography/Light.h"
#include "framework/CMDIChildWnd.h"
#include "platform/ids/CommandIds.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <string>
#include <vector>

namespace {

class ShownCamera : public ChorWindowFixture {
protected:
    void TearDown() override {
        CMenu::SetPopupRunner(nullptr);
        ChorWindowFixture::TearDown();
    }
    // The items of the context menu's View list that carry a mark, by their text.
    std::vector<std::string> MarkedInContextMenu() {
        std::vector<std::string> marked;
        CMenu::SetPopupRunner([&](QMenu& menu, QPoint) -> QAction* {
            for (QAction* popup : menu.actions())
                if (popup->menu() && popup->text() == "&View")
                    for (QAction* item : popup->menu()->actions())
                        if (item->isChecked())
                            marked.push_back(item->text().toStdString());
            return nullptr;
        });
        chorView->ShowContextMenu(20, 20);
        return marked;
    }
    std::string Caption() {
        return CMDIChildWnd::FrameOfView(chorView)->windowTitle().toStdString();
    }
};

TEST_F(ShownCamera, TheMenuMarksAndTheCaptionNamesTheCameraOrLightShown) {
    Chor* chor = GetCurrentProject()->NewChoreography(true);
    ASSERT_NE(chor, nullptr);
    ASSERT_NE(chor->NewCamera(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenChor(*chor));
    ASSERT_TRUE(chor->firstCamera && chor->firstCamera->nextCamera && chor->firstLight);
    const std::string first = chor->firstCamera->GetName().GetTitle().CStr();
    const std::string second = chor->firstCamera->nextCamera->GetName().GetTitle().CStr();
    const std::string light = chor->firstLight->GetName().GetTitle().CStr();
    ASSERT_NE(first, second);
    EXPECT_EQ(MarkedInContextMenu(), std::vector<std::string>{"&Top"});

    // Each press of the camera key looks through the next camera.
    for (const std::string& shown : {first, second, first}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(main->SendCommand(kCommandCameraView));
        EXPECT_EQ(MarkedInContextMenu(), std::vector<std::string>{shown});
        const std::string caption = Caption();
        EXPECT_NE(caption.find(" [Camera: " + shown + "]"), std::string::npos) << caption;
    }
    ASSERT_TRUE(main->SendCommand(kCommandLightView));
    EXPECT_EQ(MarkedInContextMenu(), std::vector<std::string>{light});
    const std::string caption = Caption();
    EXPECT_NE(caption.find(" [Light: " + light + "]"), std::string::npos) << caption;

    // Renamed in the tree, the light gives the caption its new name at once.
    SelectInTree(chor->firstLight);
    CVeskTree* tree = GetProjectTree();
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    QApplication::processEvents();
    QLineEdit* label = nullptr;
    for (QLineEdit* edit : tree->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            label = edit;
    ASSERT_NE(label, nullptr);
    label->selectAll();
    QTest::keyClicks(label, "Key Light");
    QTest::keyClick(label, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_STREQ(chor->firstLight->GetName().CStr(), "Key Light");
    const std::string renamed = Caption();
    EXPECT_NE(renamed.find(" [Light: Key Light]"), std::string::npos) << renamed;
}

} // namespace
