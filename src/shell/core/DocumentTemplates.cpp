// The document templates of the application and the project template's open.
#include "shell/core/DocumentTemplates.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "app/WindowRecords.h"
#include "foundation/StringMessages.h"
#include "platform/ids/AppStringIds.h"
#include "shell/material/MaterialDocTemplate.h"

#include <array>
#include <memory>

namespace {

// Keeps one template for each kind of document and connects the editors to the application's
// start-up and exit. Editors are stored first by InstallEditorTemplate; RegisterDocumentTemplates
// then makes the templates, hands them to the application's list and remembers plain pointers for
// the accessors. ForgetDocumentTemplates has to clear those pointers when the list goes. The count
// rests on Channel being the last kind, so a kind added after it has to take its place here.
constexpr int kKindCount = static_cast<int>(TemplateKind::Channel) + 1;

// Not owned: the list given to RegisterDocumentTemplates holds the templates. A kind without a
// template stays null.
std::array<CDocTemplate*, kKindCount> registered{};
// Made on first use: a benchmark program installs its editors from a static initialiser of
// another file, which may run before this file's statics are made.
std::array<EditorTemplate, kKindCount>& Editors() {
    static std::array<EditorTemplate, kKindCount> editors{};
    return editors;
}

int Slot(TemplateKind kind) {
    return static_cast<int>(kind);
}

// Takes the step as a pointer to member, so detach and atExit share one loop in slot order. Empty
// steps are skipped, as calling an empty std::function throws.
void RunEach(std::function<void()> EditorTemplate::*step) {
    for (const EditorTemplate& editor : Editors())
        if (editor.*step)
            (editor.*step)();
}

} // namespace

CProjectDocTemplate::CProjectDocTemplate()
    : CDocTemplate(kStringProjectDocument, LoadStringText(kStringProjectDocument), nullptr) {}

// Null is returned on success as well, so a caller cannot tell from it whether the project opened.
CDocument* CProjectDocTemplate::OpenDocumentFile(const std::string& path) {
    Project* current = GetCurrentProject();
    if (current && !current->CanDelete(false))
        return nullptr;
    if (path.empty()) {
        NewProject();
        return nullptr;
    }
    const String name(path.c_str());
    // Only a file that did open enters the recent list.
    if (OpenProjectFile(name))
        GetApp().AddRecentProject(name);
    return nullptr;
}

// A second call for the same kind replaces the first. The make step takes effect at the next
// registration, so it has to be installed before that.
void InstallEditorTemplate(TemplateKind kind, EditorTemplate editor) {
    Editors()[Slot(kind)] = std::move(editor);
}

void RegisterDocumentTemplates(DocTemplateList& templates) {
    for (int slot = 0; slot < kKindCount; ++slot) {
        std::unique_ptr<CDocTemplate> made;
        const auto kind = static_cast<TemplateKind>(slot);
        // Project and Material are made here, so a make or attach installed for either kind is not
        // used.
        if (kind == TemplateKind::Project)
            made = std::make_unique<CProjectDocTemplate>();
        else if (kind == TemplateKind::Material) {
            made = std::make_unique<CMaterialDocTemplate>();
            RegisterWindowRecord(kWindowKindMaterial, kHeaderMaterialWindow,
                                 [](Project& project, VeskStream& stream) {
                                     return project.ReadMaterialWindow(stream);
                                 });
        } else if (const EditorTemplate& editor = Editors()[slot]; editor.make) {
            made = editor.make();
            // Tied to make: an editor without one is not attached either.
            if (editor.attach)
                editor.attach();
        }
        if (!made)
            continue;
        // The pointer is noted before the move, which leaves made empty.
        registered[slot] = made.get();
        templates.Add(std::move(made));
    }
}

void ForgetDocumentTemplates() {
    registered.fill(nullptr);
    // Undoes the record registered with the material template; the editors undo theirs in detach.
    UnregisterWindowRecord(kHeaderMaterialWindow);
    RunEach(&EditorTemplate::detach);
}

void ReleaseEditorsAtExit() {
    RunEach(&EditorTemplate::atExit);
}

CDocTemplate* GetChorDocTemplate() {
    return registered[Slot(TemplateKind::Chor)];
}

CDocTemplate* GetFigureDocTemplate() {
    return registered[Slot(TemplateKind::Figure)];
}

CDocTemplate* GetActionDocTemplate() {
    return registered[Slot(TemplateKind::Action)];
}

CDocTemplate* GetMaterialDocTemplate() {
    return registered[Slot(TemplateKind::Material)];
}

CDocTemplate* GetProjectDocTemplate() {
    return registered[Slot(TemplateKind::Project)];
}

CDocTemplate* GetPoseDocTemplate() {
    return registered[Slot(TemplateKind::Pose)];
}

CDocTemplate* GetChannelDocTemplate() {
    return registered[Slot(TemplateKind::Channel)];
}

void NewProject() {
    if (Project* current = GetCurrentProject()) {
        // Refusing here leaves the current project untouched. Otherwise it is deleted before its
        // successor is created.
        if (!current->CanDelete(false))
            return;
        delete current;
    }
    CreateProject(LoadStringCopy(kStringNewProjectName));
}
