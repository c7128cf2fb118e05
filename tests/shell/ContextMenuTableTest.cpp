// Every context menu of the program held to a table: each object kind's menu number and its
// command items in order. In the whole application off screen, on a project that holds an object
// of every kind, a right click on each kind's item in the project tree opens its menu, and each
// item it shows enabled reaches a handler. The menus opened elsewhere (a view's, a channel item
// list's, a library's and a channel key group's) are held to the table by their templates.
#include "ModalScript.h"
#include "TestSupport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/Constraint.h"
#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Camera.h"
#include "choreography/CameraCache.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "editors/ui/ChannelGroupObject.h"
#include "framework/CMenu.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Stamp.h"
#include "images/Surface.h"
#include "materials/AttributeNode.h"
#include "materials/BlobbyNode.h"
#include "materials/CheckerNode.h"
#include "materials/GradientNode.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNodeChannel.h"
#include "materials/NoiseNode.h"
#include "materials/SphericalNode.h"
#include "materials/TurbulenceNode.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "model/Path.h"
#include "model/PathFigure.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/COstrelApp.h"
#include "shell/core/DesktopHost.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewContextMenu.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The nine constraints of every New Constraint menu, first to last.
const std::vector<int> kNewConstraint = {33107, 33105, 33106, 33108, 33109,
                                         33110, 33111, 33112, 33113};

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> joined;
    for (const std::vector<int>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The command items of a menu template, popups opened in place, separators left out.
void CommandsOf(const MenuTemplate& items, std::vector<int>& commands) {
    for (const MenuItemTemplate& item : items) {
        CommandsOf(item.popup, commands);
        if (item.id != 0)
            commands.push_back(item.id);
    }
}

std::vector<int> TemplateCommands(const MenuTemplate* menu) {
    std::vector<int> commands;
    if (menu && !menu->empty())
        CommandsOf(menu->front().popup, commands);
    return commands;
}

// The first object below `object` (itself included) that `matches`, depth first in tree order.
VeskObject* FindObject(VeskObject* object, const std::function<bool(VeskObject&)>& matches) {
    for (; object; object = object->GetNextSibling()) {
        if (matches(*object))
            return object;
        if (VeskObject* below = FindObject(object->GetFirstChild(), matches))
            return below;
    }
    return nullptr;
}

// An object of exactly the class (a class whose kinds all share its menu: any of them).
template <class T, bool kAnyKind = false> VeskObject* Find(Project& project) {
    return FindObject(&project, [](VeskObject& object) {
        return kAnyKind ? dynamic_cast<T*>(&object) != nullptr : typeid(object) == typeid(T);
    });
}

struct MenuRow {
    const char* kind;
    int menu;
    std::vector<int> items;
    VeskObject* (*find)(Project&);
    // A placed model's bones have no item in the tree: their menu opens on their handles in
    // the views.
    bool inTree = true;
};

// Menus of the project tree's objects; the project comes last, as its Close ends the project.
const std::vector<MenuRow>& TreeMenus() {
    static const std::vector<MenuRow> rows = {
        {"MaterialCacheContainer", 182, {32969, 32970, 32861}, Find<MaterialCacheContainer>},
        {"ObjectCacheContainer",
         178,
         {32907, 32908, 32909, 32993, 32912, 32861},
         Find<ObjectCacheContainer>},
        {"ActionCacheContainer", 180, {32895, 32896, 33059, 32861}, Find<ActionCacheContainer>},
        {"MaterialCache", 234, {32903, 32904, 32905, 32906, 32861}, Find<MaterialCache>},
        {"Material", 236, {32903, 32976, 32861}, Find<Material>},
        {"ParticleMaterial", 236, {32903, 32976, 32861}, Find<ParticleMaterial>},
        // Before the nodes that the Change Type To items replace.
        {"TurbulenceNode", 247, {32861}, Find<TurbulenceNode>},
        {"MaterialNodeChannel", 174, {32903, 32861}, Find<MaterialNodeChannel>},
        {"AttributeNode", 240, {33026, 33029, 33030, 33031, 32861}, Find<AttributeNode>},
        {"CheckerNode", 241, {33025, 33029, 33030, 33031, 33037, 32861}, Find<CheckerNode>},
        {"SphericalNode", 242, {33025, 33026, 33029, 33030, 33037, 32861}, Find<SphericalNode>},
        {"NoiseNode", 243, {33025, 33026, 33029, 33031, 32861}, Find<NoiseNode>},
        {"GradientNode", 244, {33025, 33026, 33030, 33031, 33037, 32861}, Find<GradientNode>},
        {"BlobbyNode", 246, {33025, 33029, 33030, 33031, 33033, 33034, 32861}, Find<BlobbyNode>},
        {"FigureCache",
         179,
         {32903, 32904, 32905, 32906, 32908, 32909, 33052, 32925, 32948, 33093, 33094, 32861},
         Find<FigureCache>},
        {"SegmentCache", 159, {32873, 32861}, Find<SegmentCache>},
        {"GroupObject", 164, {33039, 32929, 32930, 32931, 32861}, Find<GroupObject>},
        {"Surface", 170, {32903, 33067, 32861}, Find<Surface>},
        {"Stamp", 404, {33068, 32861}, Find<Stamp>},
        {"Reflect", 171, {32903, 32861}, Find<Reflect>},
        {"Rotoscope", 172, {32903, 32861}, Find<Rotoscope>},
        {"Path", 249, {32861}, Find<Path>},
        {"PoseContainer", 406, {33052, 32861}, Find<PoseContainer>},
        {"PoseCache", 181, {32903, 32904, 32905, 32906, 32948, 32894, 32861}, Find<PoseCache>},
        {"CameraCache", 185, {32861}, Find<CameraCache>},
        {"LightCache", 186, {32861}, Find<LightCache>},
        {"NullObjectCache", 231, {32861}, Find<NullObjectCache>},
        {"SkeletalChannel", 176, Join({{32903}, kNewConstraint, {32861}}), Find<SkeletalChannel>},
        {"ChannelItem", 177, {32903, 32861}, Find<ChannelItem>},
        {"Constraint", 175, {32868, 32861}, Find<Constraint, true>},
        {"MuscleChannelContainer", 270, {32861}, Find<MuscleChannelContainer>},
        {"MuscleChannel", 174, {32903, 32861}, Find<MuscleChannel>},
        {"ActionCache", 181, {32903, 32904, 32905, 32906, 32948, 32894, 32861}, Find<ActionCache>},
        {"DopeSheetCache",
         181,
         {32903, 32904, 32905, 32906, 32948, 32894, 32861},
         Find<DopeSheetCache>},
        {"DopeFrame", 154, {32867, 32868, 32865, 32861}, Find<DopeFrame>},
        {"Chor",
         169,
         {32903, 32904, 32905, 32906, 32907, 32908, 32909, 32993, 32948, 32912, 32861},
         Find<Chor>},
        {"Action", 157, {32976, 32903, 32861}, Find<Action>},
        {"DopeSheet", 157, {32976, 32903, 32861}, Find<DopeSheet>},
        {"Figure", 168, Join({{32903, 32976}, kNewConstraint, {32895, 32896, 33059, 32861}}),
         Find<Figure>},
        {"PathFigure", 168, Join({{32903, 32976}, kNewConstraint, {32895, 32896, 33059, 32861}}),
         Find<PathFigure>},
        {"Segment", 159, {32873, 32861}, Find<Segment>, false},
        {"Camera", 184, Join({{32976}, kNewConstraint, {32948, 32861}}), Find<Camera>},
        {"Light", 187, Join({{32976}, kNewConstraint, {32861}}), Find<Light>},
        {"NullObject", 233, Join({{32976}, kNewConstraint, {32861}}), Find<NullObject>},
        {"ChorAction", 270, {32861}, Find<ChorAction>},
        {"ChorChannel", 176, Join({{32903}, kNewConstraint, {32861}}), Find<ChorChannel, true>},
        {"Project", 183, {33048, 32904, 32905, 33044, 32979, 32980, 32861}, Find<Project>},
    };
    return rows;
}

// The host of the test: what a desktop program would open an image in is only recorded.
class MenuTestHost : public DesktopHost {
public:
    bool OpenInAssociatedProgram(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> opened;
};

// The fixture's files in a scratch folder: models with image maps, paths, poses and material
// shortcuts, the materials of every node kind, actions with constraints and muscle channels, a
// dope sheet, and the example choreography, which places a model with an action and the dope
// sheet, a path, a camera, a light and a null object.
std::string WriteMenuProject(const std::filesystem::path& folder) {
    const std::pair<const char*, std::filesystem::path> copies[] = {
        {"Tex.tga", TestDataPath("images/maps/Tex.tga")},
        {"Paths.mdl", TestDataPath("model/Paths.mdl")},
        {"Poses.mdl", TestDataPath("model/Poses.mdl")},
        {"Shortcuts.mdl", TestDataPath("materials/Shortcuts.mdl")},
        {"AllNodes.mat", TestDataPath("materials/AllNodes.mat")},
        {"Constraints.act", TestDataPath("animation/Constraints.act")},
        {"Blink.dps", TestDataPath("animation/Blink.dps")},
        {"Box.mdl", ExamplePath("Box.mdl")},
        {"Lift.act", ExamplePath("Lift.act")},
        {"Walk.act", ExamplePath("Walk.act")},
    };
    for (const auto& [name, from] : copies)
        WriteWholeFile(folder / name, ReadWholeFile(from.string()));
    auto replaced = [](std::string text, const std::string& what, const std::string& with) {
        for (auto at = text.find(what); at != std::string::npos;
             at = text.find(what, at + with.size()))
            text.replace(at, what.size(), with);
        return text;
    };
    WriteWholeFile(folder / "Decals.mdl",
                   replaced(ReadWholeFile(TestDataPath("images/maps/Decals.mdl").string()), "@DIR@",
                            folder.string()));
    WriteWholeFile(folder / "Stage.cho",
                   replaced(ReadWholeFile(ExamplePath("Stage.cho").string()),
                            "[ENDACTIONSHORTCUT]\r\n[ENDFIGURESHORTCUT]",
                            "[ENDACTIONSHORTCUT]\r\n[DOPESHEETSHORTCUT]\r\nName=Shortcut to "
                            "Blink\r\nShortcutTo=Blink.dps\r\nActionSequence=1 4 1 4\r\n"
                            "[ENDDOPESHEETSHORTCUT]\r\n[ENDFIGURESHORTCUT]"));
    // The materials Plain and Sparks, which the shortcuts name, and the material of every node.
    const std::string library = ReadWholeFile(TestDataPath("materials/Library.prj").string());
    const std::string materials =
        library.substr(0, library.find("[ENDMATERIALS]") + std::string("[ENDMATERIALS]\n").size());
    const std::string studio = ReadWholeFile(ExamplePath("Studio.prj").string());
    const auto cachesFrom = studio.find("[CAMERA]");
    const std::string caches = studio.substr(cachesFrom, studio.find("[ENDOBJECTS]") - cachesFrom);
    std::string project = materials + "[OBJECTS]\n";
    for (const char* model : {"Decals.mdl", "Paths.mdl", "Poses.mdl", "Shortcuts.mdl"})
        project += std::string("[FIGURE]\nName=") + model + "\n[ENDFIGURE]\n";
    project += caches + "[ENDOBJECTS]\n[ACTIONS]\n";
    for (const char* action : {"Constraints.act", "Walk.act"})
        project += std::string("[ACTION]\nName=") + action + "\n[ENDACTION]\n";
    project += "[DOPESHEET]\nName=Blink.dps\n[ENDDOPESHEET]\n[ENDACTIONS]\n"
               "[CHOR]\nName=Stage.cho\n[ENDCHOR]\n[ENDPROJECT]\n";
    WriteWholeFile(folder / "Menus.prj", project);
    return (folder / "Menus.prj").string();
}

// What a right click showed: the command items in order, and those greyed.
struct ShownMenu {
    int opened = 0;
    std::vector<int> items;
    std::vector<int> greyed;
};

void ReadShownMenu(QMenu& menu, ShownMenu& shown) {
    for (QAction* action : menu.actions()) {
        if (action->menu()) {
            ReadShownMenu(*action->menu(), shown);
            continue;
        }
        if (const int command = CMenu::CommandOf(action)) {
            shown.items.push_back(command);
            if (!action->isEnabled())
                shown.greyed.push_back(command);
        }
    }
}

// The item of the command in the menu or its popups; null when it has none.
QAction* FindAction(QMenu& menu, int command) {
    for (QAction* action : menu.actions()) {
        QAction* found = action->menu() ? FindAction(*action->menu(), command)
                                        : (CMenu::CommandOf(action) == command ? action : nullptr);
        if (found)
            return found;
    }
    return nullptr;
}

class ContextMenuTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<COstrelApp>(host);
        COstrelApp::StartOptions options;
        options.profilePath = QString::fromStdString((folder / "profile.ini").string());
        options.document = WriteMenuProject(folder.Path());
        options.automation = true;
        ASSERT_TRUE(app->InitInstance(options));
        main = app->MainFrame();
        main->resize(1280, 800);
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
        tree = GetProjectTree();
        ASSERT_TRUE(tree);
        // Every question, file dialog and dialog of the program is cancelled.
        modals.CancelUnscripted();
    }
    void TearDown() override {
        CMenu::SetPopupRunner(nullptr);
        host.SetAnswerNoToEverything(true);
        CloseAllDocuments();
        main->close();
        app->ExitInstance();
        app.reset();
    }

    // The object's item shown and right-clicked, as a user does, and the item of `chosen`
    // chosen when it is given; what its menu showed.
    ShownMenu RightClick(VeskObject& object, int chosen = 0) {
        ShownMenu shown;
        QTreeWidgetItem* item = tree->WidgetItem(object.GetTreeItem());
        if (!item)
            return shown;
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        tree->scrollToItem(item);
        CMenu::SetPopupRunner([&](QMenu& menu, QPoint) -> QAction* {
            ++shown.opened;
            ReadShownMenu(menu, shown);
            return chosen ? FindAction(menu, chosen) : nullptr;
        });
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier,
                          tree->visualItemRect(item).center());
        CMenu::SetPopupRunner(nullptr);
        return shown;
    }

    int TreeItemCount() const {
        int count = 0;
        for (QTreeWidgetItemIterator item(tree); *item; ++item)
            ++count;
        return count;
    }

    ScratchFolder folder;
    MenuTestHost host;
    ModalScript modals;
    std::unique_ptr<COstrelApp> app;
    CMainFrame* main = nullptr;
    CVeskTree* tree = nullptr;
};

// Some items act and report themselves not handled, as they are given (a stamp's Recall View
// tells the user; a placed object's New Constraint keys it and hands the item to its channel):
// an item reaches a handler when the route takes it or when it visibly does something, a
// question or a window shown or the tree changed.
TEST_F(ContextMenuTableTest, EachKindsRightClickOpensItsMenuAndEachItemReachesAHandlerOrIsGreyed) {
    for (const MenuRow& row : TreeMenus()) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(TemplateCommands(FindMenuResource(row.menu)), row.items) << row.menu;
        Project* project = GetCurrentProject();
        ASSERT_TRUE(project);
        VeskObject* object = row.find(*project);
        ASSERT_TRUE(object) << "the fixture holds no " << row.kind;
        EXPECT_EQ(object->GetContextMenuId(), row.menu);
        if (!row.inTree)
            continue;
        const ShownMenu shown = RightClick(*object);
        EXPECT_EQ(shown.opened, 1);
        EXPECT_EQ(shown.items, row.items);
        EXPECT_EQ(project->GetCurrentObject(), object);
        // No model window is open: a decal has no view to be applied through.
        if (row.menu == 170) {
            EXPECT_EQ(shown.greyed, std::vector<int>{kCommandApplyDecal});
        }

        // Each enabled item, chosen on the object, is taken by the route its menu sends it.
        for (int command : row.items) {
            if (std::find(shown.greyed.begin(), shown.greyed.end(), command) != shown.greyed.end())
                continue;
            CloseAllDocuments();
            VeskObject* current = row.find(*project);
            if (!current)
                break; // an item before took the last object of the kind away
            tree->setCurrentItem(tree->WidgetItem(current->GetTreeItem()));
            const auto asked = modals.Shown().size() + host.MessagesShown().size();
            const int items = TreeItemCount();
            const bool handled = tree->HandleCommand(command);
            const bool seen = modals.Shown().size() + host.MessagesShown().size() > asked ||
                              TreeItemCount() != items || GetOpenDocuments().Head() != nullptr;
            EXPECT_TRUE(handled || seen) << command << " reaches nothing";
            if (command == kCommandCloseProject)
                break;
        }
    }
}

// Over an open model window the decal has a view to be applied through: Apply, chosen on its
// menu, stamps it there, a new stamp holding the patches under it.
TEST_F(ContextMenuTableTest, TheDecalsApplyChosenOverAModelWindowStampsItThere) {
    Project* project = GetCurrentProject();
    ASSERT_TRUE(project);
    auto* decal = dynamic_cast<Surface*>(Find<Surface>(*project));
    ASSERT_TRUE(decal && decal->GetParent());
    tree->setCurrentItem(tree->WidgetItem(decal->GetParent()->GetTreeItem()));
    ASSERT_TRUE(tree->HandleCommand(kCommandEdit));
    QApplication::processEvents();
    ASSERT_NE(GetOpenDocuments().Head(), nullptr);
    const auto stamps = [&] {
        std::vector<Stamp*> found;
        for (VeskObject* child = decal->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == kTypeStamp)
                found.push_back(static_cast<Stamp*>(child));
        return found;
    };
    const std::size_t before = stamps().size();

    const ShownMenu shown = RightClick(*decal, kCommandApplyDecal);
    EXPECT_EQ(shown.items,
              (std::vector<int>{kCommandEdit, kCommandApplyDecal, kCommandProperties}));
    EXPECT_TRUE(shown.greyed.empty());
    QApplication::processEvents();
    const std::vector<Stamp*> after = stamps();
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_GT(after.back()->CountEntries(), 0);
}

// Menus that open on something other than an object of the tree: a view's, a channel item
// list's (402), a library entry's (403) and a channel key group's (405).
TEST_F(ContextMenuTableTest, TheMenusOfViewsListsAndKeyGroupsHoldTheirItems) {
    const std::vector<int> view = {32821, 32822, 32823, 32824, 32825, 32826,
                                   32827, 32985, 32986, 32987, 32988, 32861};
    EXPECT_EQ(TemplateCommands(&ViewContextMenu()), view);
    EXPECT_EQ(TemplateCommands(FindMenuResource(402)), (std::vector<int>{32965, 32861}));
    EXPECT_EQ(TemplateCommands(FindMenuResource(403)), (std::vector<int>{33058, 32965}));
    EXPECT_EQ(TemplateCommands(FindMenuResource(405)),
              (std::vector<int>{32960, 32929, 32930, 32861}));
    EXPECT_EQ(ChannelGroupObject().GetContextMenuId(), 405);
}

} // namespace
