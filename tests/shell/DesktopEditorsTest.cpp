// The editors as the desktop program installs them: their templates among the shell's in
// start-up order, and every menu and dialog of theirs found by the shell's lookups.
#include "desktop/DesktopEditors.h"
#include "editors/ui/ActionDocTemplate.h"
#include "editors/ui/ChannelResources.h"
#include "editors/ui/ChorDocTemplate.h"
#include "editors/ui/ConstraintPages.h"
#include "editors/ui/PoseDocTemplate.h"
#include "framework/DialogTemplate.h"
#include "framework/MenuResource.h"
#include "modeler/ui/ModelerResources.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/DocumentTemplates.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Resource ids are 16-bit.
constexpr int kResourceIdCount = 0x10000;

struct ExpectedTemplate {
    const char* kind;
    CDocTemplate* (*registered)();
    int resourceId;
};

// The order decides which template a file's extension finds first and the File New list.
constexpr ExpectedTemplate kStartUpOrder[] = {
    {"choreography", GetChorDocTemplate, 131}, {"model", GetFigureDocTemplate, 107},
    {"action", GetActionDocTemplate, 145},     {"material", GetMaterialDocTemplate, 229},
    {"project", GetProjectDocTemplate, 111},   {"pose", GetPoseDocTemplate, 400},
    {"channel", GetChannelDocTemplate, 401},
};

TEST(DesktopEditorsTest, TemplatesRegisterOnceInStartUpOrder) {
    // The test program installed the editors already; installing again adds nothing.
    InstallDesktopEditors();
    DocTemplateList templates;
    RegisterDocumentTemplates(templates);
    ASSERT_EQ(templates.Templates().size(), std::size(kStartUpOrder));
    for (std::size_t i = 0; i < std::size(kStartUpOrder); ++i) {
        SCOPED_TRACE(kStartUpOrder[i].kind);
        EXPECT_EQ(templates.Templates()[i].get(), kStartUpOrder[i].registered());
        EXPECT_EQ(templates.Templates()[i]->GetResourceId(), kStartUpOrder[i].resourceId);
    }
    ForgetDocumentTemplates();
    for (const ExpectedTemplate& expected : kStartUpOrder)
        EXPECT_EQ(expected.registered(), nullptr) << expected.kind;
}

// No editor's resource is hidden by one of the shell's, or of an editor before it, with the
// same id.
TEST(DesktopEditorsTest, EveryEditorResourceIsTheOneTheShellFinds) {
    const struct {
        const char* editor;
        const MenuTemplate* (*find)(int);
    } menus[] = {{"channel", FindChannelMenuResource}, {"modeler", FindModelerMenuResource},
                 {"action", FindActionMenuResource},   {"choreography", FindChorMenuResource},
                 {"pose", FindPoseMenuResource},       {"constraint", FindConstraintMenuResource}};
    const struct {
        const char* editor;
        const DialogTemplate* (*find)(int);
    } dialogs[] = {{"channel", FindChannelDialogResource},
                   {"modeler", FindModelerDialogResource},
                   {"render panel", FindRenderPanelDialogResource},
                   {"constraint", FindConstraintDialogResource},
                   {"choreography", FindChorDialogResource},
                   {"action", FindActionDialogResource}};
    int found = 0;
    for (int id = 0; id < kResourceIdCount; ++id) {
        for (const auto& editor : menus)
            if (const MenuTemplate* menu = editor.find(id)) {
                ++found;
                EXPECT_EQ(FindMenuResource(id), menu) << editor.editor << " menu " << id;
            }
        for (const auto& editor : dialogs)
            if (const DialogTemplate* dialog = editor.find(id)) {
                ++found;
                EXPECT_EQ(FindDialogResource(id), dialog) << editor.editor << " dialog " << id;
            }
    }
    EXPECT_GT(found, 0);
}

} // namespace
