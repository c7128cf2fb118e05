// Materials in the project tree: new and import, changing a node's kind, turbulence, the nodes'
// tree pictures, and saving a material to a file of its own.
#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/IconButton.h"
#include "foundation/IconImage.h"
#include "materials/BlobbyNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/TurbulenceNode.h"
#include "platform/MemoryDrawingTarget.h"
#include "platform/PropertyDialog.h"

#include "MaterialTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

constexpr int kChangeToAttribute = 33025;
constexpr int kChangeToChecker = 33026;
constexpr int kChangeToGradient = 33029;
constexpr int kChangeToNoise = 33030;
constexpr int kAddTurbulenceCommand = 33037;

class MaterialCommands : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        project = CreateProject("Project1");
        ASSERT_NE(project, nullptr);
        folder = project->GetMaterialsFolder();
        GetApp().RecentFiles =
            std::make_unique<RecentFileList>(0, "Recent File List", "File%d", 4, 30);
    }
    void TearDown() override {
        delete GetCurrentProject();
        GetApp().RecentFiles.reset();
    }

    // A material whose root is a checker over a red and a blue attribute node and a turbulence
    // node, all with tree items.
    MaterialCache* CheckerMaterial(bool withTurbulence = true) {
        MaterialCache* material = folder->NewMaterial(false);
        MaterialNode* root = material->GetRootNode();
        KeyAtFrameOne(*root, {{kDiffuseRed, 255}});
        auto* checker = static_cast<CheckerNode*>(root->ChangeType(kChangeToChecker));
        KeyAtFrameOne(*checker->FirstChildNode(), {{kDiffuseRed, 255}});
        KeyAtFrameOne(*checker->FirstChildNode()->NextSiblingNode(), {{kDiffuseBlue, 255}});
        // Keys set here, not through the page, leave the nodes as last animated.
        checker->ClearAnimatedFlags();
        if (withTurbulence)
            checker->AddTurbulence();
        return material;
    }

    HeadlessHost* host = nullptr;
    Project* project = nullptr;
    MaterialCacheContainer* folder = nullptr;
    ScratchFolder scratch;
};

std::vector<int> ChildTypesOf(const VeskObject& parent) {
    std::vector<int> types;
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        types.push_back(child->GetTypeId());
    return types;
}

HeadlessProjectTree& CommandsTree() {
    return DefaultHeadlessHost().ProjectTree();
}

const HeadlessProjectTree::Item* TreeItemOf(const VeskObject& object) {
    return CommandsTree().FindItem(object.GetTreeItem());
}

// The items directly below the object's item.
int ItemsBelow(const VeskObject& object) {
    int count = 0;
    for (TreeItem item = 1; item < 1000; ++item)
        if (const HeadlessProjectTree::Item* found = CommandsTree().FindItem(item);
            found && found->parent == object.GetTreeItem())
            ++count;
    return count;
}

TEST_F(MaterialCommands, NewMaterialTakesTheFirstTitleNoMaterialHas) {
    MaterialCache* first = folder->NewMaterial(true);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName().CStr(), "Material1");
    EXPECT_EQ(ChildTypesOf(*first), std::vector<int>{kTypeAttributeNode});
    EXPECT_TRUE(first->HasFlags(ObjectFlags::Expanded | ObjectFlags::Embedded));
    EXPECT_EQ(host->ProjectTree().GetSelectedItem(), first->GetTreeItem());

    // Material1 and Material3 leave Material2 free; a file titled Material2 takes it.
    new MaterialCache("Material3");
    EXPECT_STREQ(folder->NewMaterial(false)->GetName().CStr(), "Material2");
    new MaterialCache((scratch / "Material4.mat").c_str());
    EXPECT_STREQ(folder->NewMaterial(false)->GetName().CStr(), "Material5");

    // New Material from the folder's menu opens the material's window too.
    EXPECT_EQ(folder->HandleCommand(32969, 0), 1);
    ASSERT_EQ(host->Workspace().WindowsOpened().size(), 1u);
    EXPECT_STREQ(host->Workspace().WindowsOpened()[0]->GetTitle().CStr(), "Material6");
}

TEST_F(MaterialCommands, ACombinerKeepsItsChildrenUnderTheSameItemAndMarksTheMaterial) {
    MaterialCache* material = CheckerMaterial();
    MaterialNode* checker = material->GetRootNode();
    const TreeItem item = checker->GetTreeItem();
    VeskObject* red = checker->GetFirstChild();
    material->ClearModified();
    for (VeskObject* node = checker; node; node = node->GetFirstChild())
        node->ClearModified();

    MaterialNode* gradient = checker->ChangeType(kChangeToGradient);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetTypeId(), kTypeGradientNode);
    EXPECT_EQ(material->GetFirstChild(), gradient);
    EXPECT_EQ(gradient->GetParent(), material);
    EXPECT_EQ(gradient->GetFirstChild(), red);
    EXPECT_EQ(red->GetParent(), gradient);
    EXPECT_EQ(ChildTypesOf(*gradient),
              (std::vector<int>{kTypeAttributeNode, kTypeAttributeNode, kTypeTurbulenceNode}));
    // The item is the old one, now showing the gradient; the children's items stay below it.
    EXPECT_EQ(gradient->GetTreeItem(), item);
    EXPECT_EQ(TreeItemOf(*gradient)->object, gradient);
    EXPECT_EQ(TreeItemOf(*gradient)->text, "Gradient *");
    EXPECT_EQ(TreeItemOf(*red)->parent, item);
    // The relinking alone would leave the material's file unwritten.
    EXPECT_TRUE(material->IsSubtreeModified());
    EXPECT_EQ(project->GetCurrentObject(), gradient);
    EXPECT_EQ(host->Workspace().PropertiesShown().back(), gradient);
}

TEST_F(MaterialCommands, ChangingKindsMakesOrDropsChildrenAndForgetsTheOldKeys) {
    MaterialCache* material = CheckerMaterial();
    EXPECT_EQ(ItemsBelow(*material->GetRootNode()), 3);
    // A checker's children and its turbulence go with it when it becomes an attribute node.
    MaterialNode* attribute = material->GetRootNode()->ChangeType(kChangeToAttribute);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetFirstChild(), nullptr);
    EXPECT_EQ(ItemsBelow(*attribute), 0);

    // An attribute node becoming a checker gets two fresh attribute nodes; its keys stay behind.
    KeyAtFrameOne(*attribute, {{kDiffuseRed, 10}});
    MaterialNode* checker = attribute->ChangeType(kChangeToChecker);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->GetChannel(), nullptr);
    EXPECT_EQ(ChildTypesOf(*checker), (std::vector<int>{kTypeAttributeNode, kTypeAttributeNode}));
    for (VeskObject* child = checker->GetFirstChild(); child; child = child->GetNextSibling()) {
        EXPECT_EQ(static_cast<MaterialNode*>(child)->GetChannel(), nullptr);
        EXPECT_EQ(TreeItemOf(*child)->parent, checker->GetTreeItem());
    }

    // A command the kind does not answer changes nothing.
    EXPECT_EQ(checker->HandleCommand(kChangeToChecker, 0), 0);
    EXPECT_EQ(checker->HandleCommand(33032, 0), 0);
    EXPECT_EQ(checker->ChangeType(33033), nullptr);
    EXPECT_EQ(material->GetRootNode(), checker);
    // The noise node answers no Add Turbulence.
    MaterialNode* noise = checker->ChangeType(kChangeToNoise);
    EXPECT_EQ(noise->HandleCommand(kAddTurbulenceCommand, 0), 0);
    EXPECT_EQ(ChildTypesOf(*noise), (std::vector<int>{kTypeAttributeNode, kTypeAttributeNode}));
}

TEST_F(MaterialCommands, AddTurbulenceTwiceInsertsAfterTheSecondChildEachTime) {
    MaterialCache* material = CheckerMaterial();
    MaterialNode* checker = material->GetRootNode();
    const VeskObject* first = checker->GetTurbulence();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(checker->HandleCommand(kAddTurbulenceCommand, 0), 1);
    EXPECT_EQ(ChildTypesOf(*checker), (std::vector<int>{kTypeAttributeNode, kTypeAttributeNode,
                                                        kTypeTurbulenceNode, kTypeTurbulenceNode}));
    EXPECT_NE(checker->GetTurbulence(), first);
    EXPECT_EQ(checker->GetFirstChild()->GetNextSibling()->GetNextSibling()->GetNextSibling(),
              first);
    // Inserted with its fixed picture, selected.
    EXPECT_EQ(TreeItemOf(*checker->GetTurbulence())->image, 36);
    EXPECT_EQ(host->ProjectTree().GetSelectedItem(), checker->GetTurbulence()->GetTreeItem());
}

// The pixel at (x, y) of a tree picture; -1 where the mask makes it transparent.
long long IconPixel(const TreeImagePicture& picture, int x, int y) {
    const int at = y * TreeImagePicture::kSize + x;
    return picture.opaque[at] ? static_cast<long long>(picture.pixels[at]) : -1;
}

TEST_F(MaterialCommands, TreePicturesShowTheAttributeColourAndTheCheckerPattern) {
    MaterialCache* material = CheckerMaterial(false);
    auto* checker = static_cast<CheckerNode*>(material->GetRootNode());
    material->UpdateTreeIcons();

    MaterialNode* red = checker->FirstChildNode();
    KeyAtFrameOne(*red, {{kDiffuseGreen, 128}});
    red->UpdateTreeIcon();
    const TreeImagePicture* attributeIcon = CommandsTree().FindImage(red->iconIndex);
    ASSERT_NE(attributeIcon, nullptr);
    EXPECT_EQ(TreeItemOf(*red)->image, red->iconIndex);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool ring = x == 0 || y == 0 || x == 15 || y == 15;
            const bool frame = x == 1 || y == 1 || x == 14 || y == 14;
            const long long expected = ring ? -1 : frame ? 0 : 0xff8000;
            ASSERT_EQ(IconPixel(*attributeIcon, x, y), expected) << x << "," << y;
        }

    // Extent -30..10 on both axes in steps of 40 / 12; cells of 20 start at -30 and -10, the
    // plane z = 0 lies in an odd cell. Columns and rows 2 and 8 lie on cell faces.
    const TreeImagePicture* checkerIcon = CommandsTree().FindImage(checker->iconIndex);
    ASSERT_NE(checkerIcon, nullptr);
    for (int y = 3; y < 14; ++y)
        for (int x = 3; x < 14; ++x) {
            if (x == 8 || y == 8)
                continue;
            const bool sameSide = (x < 8) == (y < 8);
            ASSERT_EQ(IconPixel(*checkerIcon, x, y), sameSide ? 0xff0000 : 0x0000ff)
                << x << "," << y;
        }

    // Redrawing replaces the picture in place; a Blobby node keeps its fixed picture.
    const int index = checker->iconIndex;
    checker->UpdateTreeIcon();
    EXPECT_EQ(checker->iconIndex, index);
    EXPECT_GT(CommandsTree().ImageReplacements(), 0);
    MaterialNode* blobby = red->ChangeType(33032);
    ASSERT_NE(blobby, nullptr);
    blobby->UpdateTreeIcon();
    EXPECT_EQ(blobby->iconIndex, 0);
    EXPECT_EQ(TreeItemOf(*blobby)->image, 38);
}

TEST_F(MaterialCommands, TheIconButtonShowsTheThumbnailOrElseTheMaterialDocumentIcon) {
    MaterialCache* material = folder->NewMaterial(false);
    ASSERT_NE(material, nullptr);
    // The 32 x 32 pixels centred in a 64 x 40 button.
    const auto shown = [material] {
        MemoryDrawingTarget canvas(64, 40);
        OwnerDrawItem item;
        item.controlId = 1414;
        item.rect = {0, 0, 64, 40};
        item.target = &canvas;
        material->DrawPanelItem(1414, &item);
        std::vector<std::uint32_t> pixels;
        for (int y = 4; y < 36; ++y)
            for (int x = 16; x < 48; ++x)
                pixels.push_back(canvas.PixelAt(x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> documentIcon = shown();
    EXPECT_EQ(documentIcon, IconButtonPixels(MaterialDocumentIcon()));
    EXPECT_GT(std::count_if(documentIcon.begin(), documentIcon.end(),
                            [](std::uint32_t pixel) { return pixel != 0xffffffffu; }),
              200)
        << "the icon shows a picture, not the button's blank face";

    material->thumbnail = new IconImage;
    material->thumbnail->colors[0] = 0x40;
    material->thumbnail->BuildMask();
    EXPECT_EQ(shown(), IconButtonPixels(*material->thumbnail));
}

TEST_F(MaterialCommands, SaveAsRefusesAnotherMaterialsTitleAndSaveWritesTheFile) {
    MaterialCache* other = folder->NewMaterial(false);
    MaterialCache* material = folder->NewMaterial(false);
    const std::string taken = (scratch / (std::string(other->GetName().CStr()) + ".mat")).string();
    const std::string chosen = (scratch / "Checker.mat").string();
    host->ScriptFileDialogAnswer(taken);
    host->ScriptFileDialogAnswer(chosen);
    EXPECT_TRUE(material->SaveFileAs());
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "Invalid file name [" + taken + "].\nThis file is already in use by this project.");
    EXPECT_EQ(host->FileDialogs().size(), 2u);
    EXPECT_EQ(host->FileDialogs()[0].title, "Save Material");
    EXPECT_STREQ(material->GetName().CStr(), chosen.c_str());
    EXPECT_FALSE(material->IsEmbedded());
    EXPECT_TRUE(material->HasFlags(ObjectFlags::HasFile));
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_FALSE(material->IsSubtreeModified());
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), chosen.c_str());
    EXPECT_EQ(material->GetTreeImage(), 44);

    // Its own title is accepted.
    host->ScriptFileDialogAnswer(chosen);
    EXPECT_TRUE(material->SaveFileAs());
    EXPECT_EQ(host->Messages().size(), 1u);

    // Save writes the file again once something changed, and lists it first.
    std::filesystem::remove(chosen);
    GetApp().RecentFiles->Add("elsewhere.mat");
    material->GetRootNode()->SetModified();
    EXPECT_EQ(material->HandleCommand(32904, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_STREQ(GetApp().RecentFiles->GetEntry(0).CStr(), chosen.c_str());

    // An embedded material has no file of its own to save to.
    EXPECT_FALSE(other->SaveFile());
}

TEST_F(MaterialCommands, BrowseNamesTheFileAndWritesNothing) {
    MaterialCache* material = folder->NewMaterial(false);
    const std::string chosen = (scratch / "Named.mat").string();
    host->ScriptFileDialogAnswer(chosen);
    EXPECT_EQ(material->HandleCommand(1276, 0), 1);
    EXPECT_TRUE(material->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(material->IsEmbedded());
    EXPECT_STREQ(material->GetName().CStr(), chosen.c_str());
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(host->Workspace().DocumentRenames().back().second, chosen);
    // The File page's radios move it back into the project file.
    EXPECT_EQ(material->HandleCommand(1142, 0), 1);
    EXPECT_TRUE(material->IsEmbedded());
    EXPECT_EQ(HeadlessPropertyDialog().Find(1142)->check, 1);
    EXPECT_TRUE(HeadlessPropertyDialog().Find(1141)->enabled);
    EXPECT_FALSE(HeadlessPropertyDialog().Find(1161)->enabled);
    // "Binary" shows the flag again: documents are written as text.
    HeadlessPropertyDialog().CheckDlgButton(1143, 1);
    EXPECT_EQ(material->HandleCommand(1143, 0), 1);
    EXPECT_EQ(HeadlessPropertyDialog().Find(1143)->check, 0);
    EXPECT_EQ(HeadlessPropertyDialog().Find(1139)->check, 1);
}

TEST_F(MaterialCommands, ImportingAFileThatIsNoMaterialLeavesTheFolderAsItWas) {
    folder->NewMaterial(false);
    const std::filesystem::path path = scratch / "NotAMaterial.mat";
    WriteWholeFile(path, "[MODEL]\r\n[ENDMODEL]\r\n");
    host->ScriptFileDialogAnswer(path.string());
    EXPECT_EQ(folder->HandleCommand(32970, 0), 1);
    EXPECT_EQ(ChildTypesOf(*folder), std::vector<int>{MaterialCache::kTypeId});
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text, "Invalid material file: " + path.string());
    EXPECT_EQ(host->FileDialogs()[0].title, "Open Material");
}

} // namespace
