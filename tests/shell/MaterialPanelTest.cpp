// The material nodes' pages on the real property panel off screen: typing, focus, the frame
// bar's refresh and a colour chosen in a well.
#include "ModalScript.h"
#include "PropertyPanelFixture.h"
#include "TestSupport.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "materials/AttributeNode.h"
#include "materials/CheckerNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/TurbulenceNode.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Types into the property panel's edits as a user would and checks which item of a node's channel
// got a key, and at which frame. Each test shows a node, types into a control found by id, and
// moves the focus or shows another node, because that is when the typed text reaches the channel.
// KeyOf then reads the result back. The colour test has to arm its ModalScript before clicking the
// well, as the click opens the chooser.
class MaterialPanelTest : public PropertyPanelFixture {
protected:
    void SetUp() override {
        PropertyPanelFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the next line would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        material = project->GetMaterialsFolder()->NewMaterial(false);
    }
    // Types into the edit, then moves the focus to another one.
    void Type(int id, const char* text, int next) {
        PropertyPanelFixture::Type(id, text);
        if (!HasFatalFailure())
            Edit(next)->setFocus();
    }
    // Gives -1 both for a node without a channel and for an item without a key, so -1 can't serve
    // as an expected value. A key also counts at later frames: one set at frame 1 is still
    // reported at frame 20.
    static float KeyOf(MaterialNode& node, int item, float frame) {
        bool keyed = false;
        const float value =
            node.GetChannel() ? node.GetChannel()->GetItemValueKeyed(item, frame, keyed) : 0;
        return keyed ? value : -1;
    }

    MaterialCache* material = nullptr;
};

TEST_F(MaterialPanelTest, AnAttributeEditKeysTheCurrentFrameWhenItLosesTheFocusOnly) {
    auto* attribute = static_cast<AttributeNode*>(material->GetRootNode());
    Show(attribute);
    EXPECT_EQ(Edit(1244)->text(), " ");
    main->GetFrameBar().SetFrame(7);
    QLineEdit* ambiance = Edit(1244);
    ambiance->setFocus();
    ambiance->selectAll();
    QTest::keyClicks(ambiance, "40");
    EXPECT_EQ(attribute->GetChannel(), nullptr);
    // A refresh from the frame bar leaves the edit being typed in alone.
    main->GetFrameBar().SetFrame(8);
    EXPECT_EQ(ambiance->text(), "40");
    // Leaving the edit writes the key at frame 8, the bar's frame at that moment, not at frame 7
    // where the typing began.
    Edit(1245)->setFocus();
    EXPECT_FLOAT_EQ(KeyOf(*attribute, 3, 8), 40);

    // This edit's text and its stored value differ: 1.5 typed is 50 in the channel, and the
    // refilled panel turns it back into 1.50.
    Type(1247, "1.5", 1245);
    EXPECT_FLOAT_EQ(KeyOf(*attribute, 8, 8), 50);
    attribute->FillPropertyPanel(-1);
    EXPECT_EQ(Edit(1247)->text(), "1.50");
}

TEST_F(MaterialPanelTest, ACheckerEditKeysFrameOneAndTurbulenceShowsItsPeriod) {
    auto* checker = static_cast<CheckerNode*>(material->GetRootNode()->ChangeType(33026));
    ASSERT_NE(checker, nullptr);
    main->GetFrameBar().SetFrame(20);
    Show(checker);
    // The bar stands at frame 20, yet the checker's key goes to frame 1.
    Type(1248, "30", 1249);
    EXPECT_FLOAT_EQ(KeyOf(*checker, 3, 1), 30);
    EXPECT_FLOAT_EQ(KeyOf(*checker, 3, 20), 30);
    EXPECT_FLOAT_EQ(checker->scale.x, 30);

    // Another object shown while an edit is typed in: the typed value stays the checker's.
    QLineEdit* scaleY = Edit(1249);
    scaleY->setFocus();
    scaleY->selectAll();
    QTest::keyClicks(scaleY, "25");
    TurbulenceNode* turbulence = checker->AddTurbulence();
    Show(turbulence);
    EXPECT_FLOAT_EQ(KeyOf(*checker, 4, 1), 25);
    EXPECT_EQ(turbulence->GetChannel(), nullptr);
    // Both pages use control 1248, so 100.00 here shows that the checker's 30 was replaced by the
    // turbulence's own value.
    EXPECT_EQ(Edit(1248)->text(), "100.00");
    EXPECT_EQ(Edit(1274)->text(), "100.00");
}

TEST_F(MaterialPanelTest, AColourChosenInTheWellKeysTheDiffuseItemsAndRedrawsThePictures) {
    MaterialNode* checker = material->GetRootNode()->ChangeType(33026);
    auto* leaf = static_cast<AttributeNode*>(checker->FirstChildNode());
    main->GetFrameBar().SetFrame(3);
    Show(leaf);
    ModalScript script;
    script.Run([](QDialog& chooser) {
        auto& colours = dynamic_cast<QColorDialog&>(chooser);
        colours.setCurrentColor(QColor(10, 20, 30));
        colours.accept();
    });
    static_cast<QAbstractButton*>(main->PropertyPanel().Dialog().GetDlgItem(1243))->click();
    EXPECT_FLOAT_EQ(KeyOf(*leaf, 0, 3), 10);
    EXPECT_FLOAT_EQ(KeyOf(*leaf, 1, 3), 20);
    EXPECT_FLOAT_EQ(KeyOf(*leaf, 2, 3), 30);
    // The parent's picture is checked too, since the checker is drawn from its children's colours.
    EXPECT_NE(leaf->iconIndex, 0);
    EXPECT_NE(checker->iconIndex, 0);

    // The well keeps that colour for a record that sets none.
    Show(material->GetRootNode()->FirstChildNode()->NextSiblingNode());
    // The well's colour has red in the lowest byte: 10, 20, 30 is 0a, 14, 1e in hex, read from
    // right to left.
    EXPECT_EQ(GetPropertyDialog().GetWellColor(1243), 0x1e140au);
}

} // namespace
