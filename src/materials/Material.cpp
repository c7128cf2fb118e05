// Material shortcuts, their names and the name of the material they use.
#include "materials/Material.h"

#include "foundation/StringMessages.h"
#include "materials/MaterialCache.h"
#include "platform/ids/StringIds.h"

#include <cstdio>

Material* Material::ConstructShortcut(MaterialCache* cache, VeskObject* parent) {
    auto* shortcut = new Material;
    if (!shortcut)
        return nullptr;
    shortcut->cache = cache;
    shortcut->scale = 1;
    const String prefix = LoadStringCopy(kStringShortcutTo);
    const String title = cache->GetName().GetTitle();
    String name = String::Concat(prefix, title);
    if (parent) {
        parent->InsertChildByType(shortcut);
        // The shortcut is already linked here but gets its name only after the loop, so the search
        // compares against the other materials. Each try starts again from prefix and title, so
        // the suffixes do not pile up.
        for (int n = 2; parent->FindChildByTitle(name, kTypeMaterial); ++n) {
            char number[32];
            std::snprintf(number, sizeof number, " (%d)", n);
            name = String::Concat(String::Concat(prefix, title), number);
        }
    }
    shortcut->SetName(name);
    if (parent)
        shortcut->AddToProjectTree(true);
    return shortcut;
}

void Material::ObjectRenamed(const RenameNews& news) {
    // Compared by address, so news of another object with the same name is ignored, and a shortcut
    // without a cache matches nothing.
    if (&news.object == cache)
        SetModified();
}
