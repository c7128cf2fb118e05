// Renaming with the duplicate check, the news of a new name to the objects that name it, and
// unique names for objects copied or merged into a tree.
#include "foundation/VeskObject.h"

#include "foundation/FileNames.h"
#include "foundation/StringMessages.h"
#include "platform/ids/StringIds.h"

namespace {

void TellRenamed(VeskObject* first, const VeskObject& renamed) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (object != &renamed)
            object->ObjectRenamed(renamed);
        TellRenamed(object->GetFirstChild(), renamed);
    }
}

} // namespace

void VeskObject::Rename(const String& name) {
    if (name.Equals(name_))
        return;
    if (parent_ && parent_->FindChildByTitle(name, GetTypeId())) {
        ShowMessage(FormatString1(LoadStringCopy(kStringNameUsed), name), kMessageInformation);
        if (treeItem_)
            Host().ProjectTree().EditItemLabel(treeItem_);
        return;
    }
    SetModified();
    ChangeName(name);
    FillPropertyPanel(-1);
}

void VeskObject::ObjectRenamed(const VeskObject&) {}

void VeskObject::ChangeName(const String& name) {
    SetName(name);
    VeskObject* root = this;
    while (root->parent_)
        root = root->parent_;
    TellRenamed(root, *this);
}

bool VeskObject::MakeUniqueName(VeskObject* destination, VeskObject* comesWith,
                                VeskObject* object) {
    int type = object->GetTypeId();
    VeskObject* clash =
        destination ? destination->FindInTreeByTitle(object->GetName(), type) : nullptr;
    if (!clash)
        return true;
    // A clash with an object in a file of its own cannot be renamed away: the name is the file.
    if (!clash->IsEmbedded())
        return false;

    String base = StripTrailingDigits(object->GetName());
    String extension = base.GetExtension();
    String stem = extension.IsNull() ? base : base.WithoutExtension();
    for (int n = 1;; ++n) {
        String candidate = String::Concat(stem, String(n));
        if (!extension.IsNull()) {
            candidate.Append(".");
            candidate.Append(extension);
        }
        VeskObject* inComing = comesWith ? comesWith->FindInTreeByTitle(candidate, type) : nullptr;
        if (inComing && inComing != object)
            continue;
        if (destination && destination->FindInTreeByTitle(candidate, type))
            continue;
        object->SetName(candidate);
        return true;
    }
}

bool VeskObject::MakeUniqueNamesInTree(VeskObject* destination, VeskObject* comesWith,
                                       VeskObject* first) {
    for (VeskObject* object = first; object; object = object->nextSibling_) {
        if (!MakeUniqueName(destination, comesWith, object))
            return false;
        if (!MakeUniqueNamesInTree(destination, comesWith, object->firstChild_))
            return false;
    }
    return true;
}
