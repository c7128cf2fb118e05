// The document templates of the application and the project template's open.
#include "app/ui/core/DocumentTemplates.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "app/WindowRecords.h"
#include "app/ui/channel/ChannelDocTemplate.h"
#include "app/ui/material/MaterialDocTemplate.h"
#include "editors/ui/ActionDocTemplate.h"
#include "editors/ui/ChorDocTemplate.h"
#include "editors/ui/PoseDocTemplate.h"
#include "foundation/ShellMessages.h"
#include "modeler/FigureDocTemplate.h"

#include <array>
#include <memory>

namespace {

// Makes the document templates, gives them to the application's list and keeps plain pointers for
// the getters. Registering also sets up the model, action and choreography editors and the
// material window record, and ForgetDocumentTemplates takes these back. The project template
// stands apart: its open replaces the current project and yields no document.
constexpr int kStringNewProjectName = 234;

// The order is that of registration and also the index into kTemplateStrings and registered:
// kAction is 2 and so takes string 145. A new slot needs its string at the same place, and
// kSlotCount stays last.
enum TemplateSlot { kChor, kFigure, kAction, kMaterial, kProject, kPose, kChannel, kSlotCount };

// Registration order and string ids.
constexpr std::array<int, kSlotCount> kTemplateStrings = {131, 107, 145, 229, 111, 400, 401};

// Not owned; the template list holds the objects. The entries are null before registration and
// after ForgetDocumentTemplates, so the getters can answer null.
std::array<CDocTemplate*, kSlotCount> registered{};

} // namespace

CProjectDocTemplate::CProjectDocTemplate()
    : CDocTemplate(kTemplateStrings[kProject], LoadStringText(kTemplateStrings[kProject]),
                   nullptr) {}

// Answers null on every path, even after a successful open, so a caller cannot take null as a
// failure.
CDocument* CProjectDocTemplate::OpenDocumentFile(const std::string& path) {
    Project* current = GetCurrentProject();
    // Asked before anything changes; a refusal leaves the current project open.
    if (current && !current->CanDelete(false))
        return nullptr;
    if (path.empty()) {
        NewProject();
        return nullptr;
    }
    const String name(path.c_str());
    // A file that fails to open does not enter the recent list.
    if (OpenProjectFile(name))
        GetApp().AddRecentProject(name);
    return nullptr;
}

void RegisterDocumentTemplates(DocTemplateList& templates) {
    // The last branch takes whatever slot is left, now kPose; a new slot without a branch of its
    // own would get a pose template.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::unique_ptr<CDocTemplate> made;
        if (slot == kProject)
            made = std::make_unique<CProjectDocTemplate>();
        else if (slot == kFigure) {
            made = std::make_unique<CFigureDocTemplate>();
            RegisterModelEditor();
        } else if (slot == kMaterial) {
            made = std::make_unique<CMaterialDocTemplate>();
            RegisterWindowRecord(kWindowKindMaterial, kHeaderMaterialWindow,
                                 [](Project& project, VeskStream& stream) {
                                     return project.ReadMaterialWindow(stream);
                                 });
        } else if (slot == kAction) {
            made = std::make_unique<CActionDocTemplate>();
            RegisterActionEditor();
        } else if (slot == kChannel)
            made = std::make_unique<CChannelDocTemplate>();
        else if (slot == kChor) {
            made = std::make_unique<CChorDocTemplate>();
            RegisterChorEditor();
        } else
            made = std::make_unique<CPoseDocTemplate>();
        // The pointer must be taken before the move, which leaves made empty.
        registered[slot] = made.get();
        templates.Add(std::move(made));
    }
}

void ForgetDocumentTemplates() {
    // Cleared so that no getter hands out a template after its list is gone; call this no later
    // than the list's end.
    registered.fill(nullptr);
    UnregisterWindowRecord(kHeaderMaterialWindow);
    UnregisterModelEditor();
    UnregisterActionEditor();
    UnregisterChorEditor();
}

CDocTemplate* GetChorDocTemplate() {
    return registered[kChor];
}

CDocTemplate* GetFigureDocTemplate() {
    return registered[kFigure];
}

CDocTemplate* GetActionDocTemplate() {
    return registered[kAction];
}

CDocTemplate* GetMaterialDocTemplate() {
    return registered[kMaterial];
}

CDocTemplate* GetProjectDocTemplate() {
    return registered[kProject];
}

CDocTemplate* GetPoseDocTemplate() {
    return registered[kPose];
}

CDocTemplate* GetChannelDocTemplate() {
    return registered[kChannel];
}

void NewProject() {
    if (Project* current = GetCurrentProject()) {
        // A refusal ends the call with the old project still current and no new one made.
        if (!current->CanDelete(false))
            return;
        // The old project is gone before the new one is created, so the two never exist side by
        // side here.
        delete current;
    }
    CreateProject(LoadStringCopy(kStringNewProjectName));
}
