// Templates found by id.
#include "framework/DialogTemplate.h"

#include <map>

namespace {

// Finds dialog templates by id, first among those added while running, then through
// FindDialogResource. An added template hides a resource of the same id until removed, which also
// ends pointers to it.
std::map<int, DialogTemplate>& AddedTemplates() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

} // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    const auto found = AddedTemplates().find(id);
    if (found != AddedTemplates().end())
        return &found->second;
    return FindDialogResource(id);
}

void AddDialogTemplate(const DialogTemplate& dialog) {
    AddedTemplates()[dialog.id] = dialog;
}

void RemoveDialogTemplate(int id) {
    AddedTemplates().erase(id);
}
