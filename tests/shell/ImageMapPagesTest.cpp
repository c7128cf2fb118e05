// The pages of decals, environment maps and rotoscopes on the real property panel off screen:
// what the General page shows of the image, the transparent colour through the gamma, typed
// values, a camera's rotoscope, the Position page, Apply's menu state and a failed Browse.
#include "CutTexts.h"
#include "MenuStateRecorder.h"
#include "PropertyPanelFixture.h"
#include "TestSupport.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "model/Patch.h"
#include "platform/Profile.h"
#include "platform/ids/CommandIds.h"
#include "shell/core/ShellWorkspace.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Records what a panel control drew.
class ThumbnailProbe : public DrawingTarget {
public:
    bool Blit(int, int, int, int, const std::uint32_t*, int, int) override {
        ++pictures;
        return true;
    }
    void DrawText(int, int, const std::string&) override {}
    void DrawSunkenEdge(const DrawRect&) override { ++sunkenEdges; }
    int pictures = 0;
    int sunkenEdges = 0;
};

class ImageMapPagesTest : public PropertyPanelFixture {
protected:
    void TearDown() override {
        project->SetCurrentObject(nullptr);
        main->ClearPanelObject();
        for (VeskObject* map : maps)
            delete map;
        for (ImageBuffer* image : images)
            delete image;
        PropertyPanelFixture::TearDown();
    }
    // An image record of that size and depth with black pixels, as a read leaves it.
    ImageBuffer* MakeImage(int width, int height, int channels) {
        auto* image = new ImageBuffer;
        EXPECT_TRUE(image->Allocate(width, height, channels, nullptr));
        images.push_back(image);
        return image;
    }
    template <class Map> Map* MakeMap(ImageBuffer* image) {
        auto* map = new Map;
        map->SetName("Label.tga");
        map->image = image;
        maps.push_back(map);
        return map;
    }

    std::vector<VeskObject*> maps;
    std::vector<ImageBuffer*> images;
};

TEST_F(ImageMapPagesTest, AMissingImageShowsFileNotFoundAndASunkenFrame) {
    Surface* decal = MakeMap<Surface>(nullptr);
    ShowPage(decal, 205);
    EXPECT_EQ(TextOf(1110), "File Not Found");
    EXPECT_EQ(TextOf(1103), "Label.tga");
    for (int id : {1381, 1380, 1379})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    ThumbnailProbe probe;
    OwnerDrawItem item;
    item.controlId = 1102;
    item.rect = {0, 0, 40, 30};
    item.target = &probe;
    decal->DrawPanelItem(1102, &item);
    EXPECT_EQ(probe.sunkenEdges, 1);
    EXPECT_EQ(probe.pictures, 0);

    // The decal's types, the environment map's without Displacement.
    auto* types = qobject_cast<QComboBox*>(Control(1105));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 10);
    EXPECT_EQ(types->itemText(8), "Displacement");
    ShowPage(MakeMap<Reflect>(nullptr), 204);
    types = qobject_cast<QComboBox*>(Control(1105));
    ASSERT_EQ(types->count(), 9);
    EXPECT_EQ(types->itemText(8), "Fractal");
}

TEST_F(ImageMapPagesTest, TheImageSizeAndTheTransparentColourThroughTheGamma) {
    ImageBuffer* image = MakeImage(640, 480, 3);
    image->gamma = 2.2f;
    image->backgroundColor = 0x808080;
    Surface* decal = MakeMap<Surface>(image);
    ShowPage(decal, 205);
    EXPECT_EQ(TextOf(1110), "640x480 24-Bit");
    EXPECT_EQ(TextOf(1380), "2.20");
    for (int id : {1381, 1380, 1379})
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    EXPECT_EQ(GetPropertyDialog().GetWellColor(1379), 0x383838u);
    // The thumbnail was made with the page and is only shown when the button paints.
    ThumbnailProbe probe;
    OwnerDrawItem item;
    item.controlId = 1102;
    item.rect = {0, 0, 80, 60};
    item.target = &probe;
    decal->DrawPanelItem(1102, &item);
    EXPECT_EQ(probe.pictures, 1);
    EXPECT_EQ(probe.sunkenEdges, 0);

    GetPropertyDialog().SetWellColor(1379, 0x383838u);
    EXPECT_EQ(decal->HandleCommand(1379, kNotifyWellColor), 1);
    EXPECT_EQ(image->backgroundColor, 0x808080u);
    EXPECT_TRUE(decal->IsModified());

    // A gamma that is no number above 0 is not kept, and marks nothing.
    decal->ClearModified();
    for (const char* typed : {"0", "x", "-1"}) {
        Type(1380, typed);
        EXPECT_FLOAT_EQ(image->gamma, 2.2f) << typed;
    }
    EXPECT_FALSE(decal->IsModified());
    Type(1380, "1.8");
    EXPECT_FLOAT_EQ(image->gamma, 1.8f);
    EXPECT_TRUE(decal->IsModified());
}

// A gamma typed marks the map, of every kind, when it changes the image's gamma, not when the
// image has that gamma already.
TEST_F(ImageMapPagesTest, ATypedGammaMarksTheMapOnlyWhenItChangesIt) {
    ImageBuffer* image = MakeImage(64, 64, 3);
    image->gamma = 2.2f;
    struct MapCase {
        VeskObject* map;
        int page;
    };
    for (const MapCase& kind :
         {MapCase{MakeMap<Surface>(image), 205}, MapCase{MakeMap<Reflect>(image), 204}}) {
        ShowPage(kind.map, kind.page);
        kind.map->ClearModified();
        Edit(1380)->setText("2.2");
        kind.map->HandleCommand(1380, kNotifyTextChange);
        EXPECT_FALSE(kind.map->IsModified()) << kind.page;
        Edit(1380)->setText("1.5");
        kind.map->HandleCommand(1380, kNotifyTextChange);
        EXPECT_FLOAT_EQ(image->gamma, 1.5f);
        EXPECT_TRUE(kind.map->IsModified()) << kind.page;
        image->gamma = 2.2f;
    }
}

TEST_F(ImageMapPagesTest, AValueIsStoredInHundredthsAndTheTypedTextStays) {
    Surface* decal = MakeMap<Surface>(MakeImage(64, 64, 3));
    ShowPage(decal, 205);
    EXPECT_EQ(TextOf(1106), "100.00");
    Type(1106, "50");
    EXPECT_FLOAT_EQ(decal->value, 0.5f);
    EXPECT_EQ(TextOf(1106), "50");
    auto* types = qobject_cast<QComboBox*>(Control(1105));
    // As the user's pick in the list does.
    types->setCurrentIndex(2);
    emit types->activated(2);
    EXPECT_EQ(decal->mapType, 2);

    MenuStateRecorder menu;
    decal->UpdateMenu(menu);
    EXPECT_FALSE(menu.enabledItems.at(33067));
}

TEST_F(ImageMapPagesTest, ACamerasRotoscopeOffersFrontProjectionInPlaceOfTheViews) {
    Chor* scene = new Chor;
    scene->SetName("Scene");
    project->AppendChild(scene);
    Camera* camera = scene->NewCamera();
    ASSERT_NE(camera, nullptr);
    auto* own = new Rotoscope;
    own->SetName("Plate.tga");
    own->image = MakeImage(32, 24, 3);
    camera->InsertChildByType(own);
    ShowPage(own, 209);
    EXPECT_TRUE(Control(1154)->isHidden());
    EXPECT_TRUE(Control(1026)->isHidden());
    EXPECT_FALSE(Control(1019)->isHidden());

    Rotoscope* plain = MakeMap<Rotoscope>(MakeImage(32, 24, 3));
    plain->viewKind = 4;
    ShowPage(plain, 209);
    EXPECT_FALSE(Control(1154)->isHidden());
    EXPECT_FALSE(Control(1026)->isHidden());
    EXPECT_TRUE(Control(1019)->isHidden());
    EXPECT_EQ(qobject_cast<QComboBox*>(Control(1154))->currentText(), "Top");

    // The Position page's edits move the corners.
    ShowPage(plain, 1547);
    Type(1309, "-12.5");
    Type(1311, "7");
    EXPECT_FLOAT_EQ(plain->cornerA.x, -12.5f);
    EXPECT_FLOAT_EQ(plain->cornerB.y, 7);
    EXPECT_TRUE(plain->IsModified());
}

// What a map's file section holds: each box of its page marks the map, so that a save writes it.
TEST_F(ImageMapPagesTest, EveryBoxAMapSavesMarksTheMap) {
    Chor* scene = new Chor;
    scene->SetName("Scene");
    project->AppendChild(scene);
    Camera* camera = scene->NewCamera();
    ASSERT_NE(camera, nullptr);
    auto* ofCamera = new Rotoscope;
    ofCamera->SetName("Plate.tga");
    ofCamera->image = MakeImage(32, 24, 3);
    camera->InsertChildByType(ofCamera);
    Rotoscope* plain = MakeMap<Rotoscope>(MakeImage(32, 24, 3));
    Reflect* environment = MakeMap<Reflect>(MakeImage(32, 24, 3));
    struct Case {
        VeskObject* map;
        int page;
        int box;
    };
    for (const Case& c :
         {Case{ofCamera, 209, 1019}, Case{ofCamera, 209, 1381}, Case{plain, 209, 1026},
          Case{plain, 209, 1381}, Case{environment, 204, 1381}}) {
        ShowPage(c.map, c.page);
        c.map->ClearModified();
        Click(c.box);
        EXPECT_TRUE(c.map->IsModified()) << c.map->GetName().CStr() << " " << c.box;
    }
    EXPECT_TRUE(ofCamera->rotoscopeFlags & kRotoscopeFrontProjection);
    EXPECT_FALSE(plain->rotoscopeFlags & kRotoscopePickable);
}

TEST_F(ImageMapPagesTest, ABrowseToAnUnreadableFileKeepsTheNameAndTheImage) {
    ImageBuffer* image = MakeImage(64, 64, 3);
    Surface* decal = MakeMap<Surface>(image);
    ScratchFolder folder;
    const std::string broken = (folder / "Broken.tga").string();
    WriteWholeFile(broken, "not an image at all");
    ShowPage(decal, 205);
    host.ScriptFileDialogAnswer(broken);
    EXPECT_EQ(decal->HandleCommand(1276, kNotifyClicked), 1);
    EXPECT_STREQ(decal->GetName().CStr(), "Label.tga");
    EXPECT_EQ(decal->image, image);
    const auto messages = host.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().text.find("Broken.tga"), std::string::npos);
    EXPECT_FALSE(decal->IsModified());
}

// A decal kept while its image was damaged says what is wrong with it; chosen again with
// Browse once it was mended, the file is read anew, and the decal's stamps follow the picture
// into its pixels and out again.
TEST_F(ImageMapPagesTest, ADamagedImageSaysWhatIsWrongAndBrowseReadsTheMendedFile) {
    ScratchFolder folder;
    const std::string path = (folder / "Mended.tga").string();
    Surface* decal = MakeMap<Surface>(KeepMissingImage(String(path.c_str()), kImageLoadNoMemory));
    // An entry as a file holds it: a fraction of the image's size, the image being missing.
    auto* entry = new SurfacePatchEntry();
    entry->mapping[0] = Vec3(0.5f, 0.25f, -30);
    decal->entries = entry;
    ShowPage(decal, 205);
    EXPECT_EQ(TextOf(1110), "damaged or cut short");
    for (int id : {1381, 1380, 1379})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;

    // The damaged file mended, then another file of another size.
    const struct {
        const char* name;
        const char* fixture;
        const char* size;
        Vec3 point;
    } choices[] = {
        {"Mended.tga", "images/maps/Tex.tga", "8x4 24-Bit", Vec3(4, 1, -30)},
        {"Other.tga", "images/targa/pil_rgb_rle_topdown.tga", "9x6 24-Bit", Vec3(4.5f, 1.5f, -30)}};
    for (const auto& chosen : choices) {
        const std::string file = (folder / chosen.name).string();
        WriteWholeFile(file, ReadWholeFile(TestDataPath(chosen.fixture)));
        host.ScriptFileDialogAnswer(file);
        EXPECT_EQ(decal->HandleCommand(1276, kNotifyClicked), 1);
        ASSERT_TRUE(IsImageUsable(decal->image)) << chosen.name;
        EXPECT_EQ(TextOf(1110).toStdString(), chosen.size);
        EXPECT_FLOAT_EQ(decal->entries->mapping[0].x, chosen.point.x) << chosen.name;
        EXPECT_FLOAT_EQ(decal->entries->mapping[0].y, chosen.point.y) << chosen.name;
        EXPECT_FLOAT_EQ(decal->entries->mapping[0].z, -30) << chosen.name;
    }
    decal->ScaleEntriesToUnit();
    EXPECT_FLOAT_EQ(decal->entries->mapping[0].x, 0.5f);
    EXPECT_FLOAT_EQ(decal->entries->mapping[0].y, 0.25f);
}

// A name longer than its place shows its end, the file's own name, and what is wrong with an
// image that could not be read shows whole, whichever problem it is.
TEST_F(ImageMapPagesTest, ALongNameShowsItsEndAndEveryProblemShowsWhole) {
    ScratchFolder folder;
    const std::string path =
        (folder / "Projects" / "Walking" / "Textures" / "Labels" / "Front" / "Label.tga").string();
    for (int reason :
         {kImageLoadNotFound, kImageLoadBadFile, kImageLoadAborted, kImageLoadNoMemory}) {
        SCOPED_TRACE(reason);
        Surface* decal = MakeMap<Surface>(KeepMissingImage(String(path.c_str()), reason));
        decal->SetName(path.c_str());
        ShowPage(decal, 205);
        EXPECT_TRUE(TextOf(1103).endsWith("Label.tga")) << TextOf(1103).toStdString();
        EXPECT_NE(TextOf(1103).toStdString(), path);
        EXPECT_EQ(CutTexts(main->PropertyPanel().Dialog()), std::vector<std::string>{});
    }
}

} // namespace
