// Renaming with the duplicate check, the news of a new name to the objects that name it, and
// unique names for objects copied or merged into a tree.
#include "foundation/VeskObject.h"

#include "foundation/FileNames.h"
#include "foundation/ProjectSeam.h"
#include "foundation/StringMessages.h"
#include "platform/ids/StringIds.h"

namespace {

// Tells `first`, its later siblings and everything below them, parents before children. The
// renamed object is passed over, but its own children are still told.
void TellRenamed(VeskObject* first, const RenameNews& news) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (object != &news.object)
            object->ObjectRenamed(news);
        TellRenamed(object->GetFirstChild(), news);
    }
}

bool IsProjectFolder(const VeskObject* object) {
    for (ProjectFolder folder :
         {ProjectFolder::Objects, ProjectFolder::Actions, ProjectFolder::Materials})
        if (object == FindProjectFolder(folder))
            return true;
    return false;
}

// The object below the project's folders (or below the project, or the top of the tree) that
// holds `object`.
const VeskObject* DocumentOf(const VeskObject& object) {
    // With project > objects folder > model > bone, a bone climbs to the model and stops, since
    // the model's parent is a folder. With no open project the climb ends at the top of the tree.
    const VeskObject* project = OpenProjectObject();
    const VeskObject* document = &object;
    while (const VeskObject* parent = document->GetParent()) {
        if (parent == project || IsProjectFolder(parent))
            break;
        document = parent;
    }
    return document;
}

} // namespace

void VeskObject::Rename(const String& name) {
    // An unchanged name must stop here: the search below could find this very object and refuse
    // the name as used.
    if (name.Equals(name_))
        return;
    if (TakeNewName(name, parent_ && parent_->FindChildByTitle(name, GetTypeId()), kStringNameUsed))
        FillPropertyPanel(-1);
}

bool VeskObject::TakeNewName(const String& name, bool inUse, int refusalId) {
    if (inUse) {
        ShowMessage(FormatString1(LoadStringCopy(refusalId), name), kMessageInformation);
        // Puts the label back into editing after the refusal; an object without a tree item gets
        // the message alone.
        if (treeItem_)
            Host().ProjectTree().EditItemLabel(treeItem_);
        return false;
    }
    SetModified();
    ChangeName(name);
    return true;
}

void VeskObject::ObjectRenamed(const RenameNews&) {}

void VeskObject::ChangeName(const String& name) {
    // Copied before SetName replaces it, because the news carries both names.
    const String oldName = name_;
    SetName(name);
    // Starts from the top so that objects anywhere in the tree can follow the new name.
    VeskObject* root = this;
    while (root->parent_)
        root = root->parent_;
    TellRenamed(root, RenameNews{*this, oldName, name_, DocumentOf(*this)});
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

    // "Arm12" becomes "Arm" and tries "Arm1", "Arm2" and so on. Digits are stripped only from the
    // very end, so "walk1.act" keeps its stem "walk1" and tries "walk11.act".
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
        // The candidate must be free among the objects arriving together as well as in the
        // destination, or two of them could end up sharing it; the object's own present name does
        // not count against it.
        if (inComing && inComing != object)
            continue;
        if (destination && destination->FindInTreeByTitle(candidate, type))
            continue;
        // SetName, not ChangeName: no other object is told of this new name.
        object->SetName(candidate);
        return true;
    }
}

bool VeskObject::MakeUniqueNamesInTree(VeskObject* destination, VeskObject* comesWith,
                                       VeskObject* first) {
    for (VeskObject* object = first; object; object = object->nextSibling_) {
        // The first failure ends the walk, and objects renamed before it keep their new names.
        if (!MakeUniqueName(destination, comesWith, object))
            return false;
        if (!MakeUniqueNamesInTree(destination, comesWith, object->firstChild_))
            return false;
    }
    return true;
}
