// VeskBaseObject's and VeskObject's defaults, construction and destruction, names, the modified
// state, deletion with its questions, and the drop check.
#include "foundation/VeskObject.h"

#include "foundation/DeletionLoss.h"
#include "foundation/FileStream.h"
#include "foundation/KeptSections.h"
#include "foundation/MemoryPool.h"
#include "foundation/MemoryStream.h"
#include "foundation/ProjectSeam.h"
#include "foundation/ProjectTree.h"
#include "foundation/StringMessages.h"
#include "platform/ids/StringIds.h"

#include <vector>

namespace {

constexpr int kDialogNoProperties = 192;
constexpr int kMenuGenericObject = 154;

// A single row, matching the count of 1 that GetPropertyPageCount answers by default; a class with
// a longer table has to override both.
constexpr PropertyPageEntry kNoPropertiesPage[] = {{kStringNoProperties, kDialogNoProperties, 0}};

} // namespace

void* VeskBaseObject::operator new(std::size_t size) noexcept {
    return ObjectAlloc(size);
}

// Counterpart of operator new above: the memory came from ObjectAlloc, so it has to go back
// through ObjectFree.
void VeskBaseObject::operator delete(void* address) noexcept {
    ObjectFree(address);
}

int VeskBaseObject::GetPropertyTitleId() const {
    return kStringProperties;
}

const PropertyPageEntry* VeskBaseObject::GetPropertyPages() const {
    return kNoPropertiesPage;
}

int VeskBaseObject::HandleCommand(int, int) {
    return 0;
}

int VeskBaseObject::Delete() {
    Host().Beep();
    return 1;
}

void VeskBaseObject::UpdateMenu(ContextMenu&) {}
void VeskBaseObject::FillPropertyPanel(int) {}
void VeskBaseObject::InitPropertyPage(int) {}
void VeskBaseObject::DrawPanelItem(int, const OwnerDrawItem*) {}

VeskObject::VeskObject() {
    SetEmbedded();
}

// The derived parts are already destroyed here, so virtual calls on this object reach only
// VeskObject's own versions.
VeskObject::~VeskObject() {
    ForgetKeptSections(*this);
    // The parent hears of it while the object is still linked, so ChildRemoved can still find its
    // place among the siblings.
    if (parent_)
        parent_->ChildRemoved(this);
    // The item goes while the children are still below the object: the tree deletes their items
    // with it, and they forget those handles before they move up into the parent.
    if (GetProjectSeam())
        RemoveObjectItem(*this);
    // Windows and pages may still point at the object: they let go before it is gone.
    Host().Workspace().ForgetObject(*this);
    // Last, because the steps above still rely on the links. A class that owns children must have
    // deleted them in its own destructor, or they move up into the parent here.
    Detach();
}

int VeskObject::AcceptsDrop(VeskObject*, VeskObject*) {
    return 0;
}

void VeskObject::Drop(VeskObject*, VeskObject*, int) {}

bool VeskObject::IsFileOfKind(const String& path) {
    String name(path);
    FileStream file;
    if (!file.Open(name, VeskStream::kRead | VeskStream::kBinaryMarker))
        return false;
    MemoryStream line;
    bool isKind = false;
    // An empty file, or one whose first line is no header, leaves the answer false. The base
    // IsFileHeader refuses every header, so a class recognises its files only by overriding that.
    if (file.GetLine(line) && line.AtHeader()) {
        Header header;
        line.ReadHeader(header);
        isKind = IsFileHeader(header);
    }
    file.Close();
    return isKind;
}

bool VeskObject::IsFileHeader(const Header&) const {
    return false;
}

String VeskObject::GetTitle() const {
    return name_.GetTitle();
}

String VeskObject::GetStoredName() const {
    return IsEmbedded() ? name_ : name_.ToReference();
}

// The guard covers a caller that passes on the reference GetName returned, which is name_ itself.
void VeskObject::SetName(const String& name) {
    if (&name == &name_)
        return;
    name_ = name;
    UpdateTreeItemText();
}

int VeskObject::GetContextMenuId() const {
    return kMenuGenericObject;
}

// Only the change from unmodified to modified does any work, so repeated calls are cheap. The flag
// is set before the tree text is refreshed because that text shows " *" for a modified object.
void VeskObject::SetModified() {
    if (IsModified() || !CanBeModified())
        return;
    if (ProjectSeam* project = GetProjectSeam())
        project->MarkProjectModified();
    SetFlags(ObjectFlags::Modified);
    UpdateTreeItemText();
    Host().Workspace().UpdateFrameTitles();
}

// The second flag is set even when SetModified returned early, as it does for an object that is
// already modified.
void VeskObject::SetModifiedWhileRead() {
    SetModified();
    SetFlags(ObjectFlags::ChangedWhileRead);
}

// The read mark goes first, before the early return, so it is cleared even from an object that is
// not modified.
void VeskObject::ClearModified() {
    ClearFlags(ObjectFlags::ChangedWhileRead);
    if (!IsModified())
        return;
    ClearFlags(ObjectFlags::Modified);
    UpdateTreeItemText();
    Host().Workspace().UpdateFrameTitles();
}

void VeskObject::SetModifiedState(bool modified) {
    if (modified)
        SetModified();
    else
        ClearModified();
}

void VeskObject::SetEmbedded() {
    SetFlags(ObjectFlags::Embedded);
    UpdateTreeItemIcon();
}

void VeskObject::ClearEmbedded() {
    ClearFlags(ObjectFlags::Embedded);
    UpdateTreeItemIcon();
}

// HasFile makes a later CanDelete save through SaveFile rather than SaveFileAs. Embedded is
// cleared only after ChangeName, so objects that hear of the new name still see this one as
// embedded, and the base GetStoredName answers them the plain name rather than a reference.
void VeskObject::NameOwnFile(const String& path) {
    SetFlags(ObjectFlags::HasFile);
    ChangeName(path);
    ClearEmbedded();
    SetModified();
}

void VeskObject::ChildRemoved(VeskObject*) {}
void VeskObject::ChildLinked(VeskObject*) {}
void VeskObject::KeepDroppedSection(const VeskObject&, std::string) {}

// With `ask` false the loss notice and the final confirmation are skipped, but unsaved changes
// still raise their question. A class whose WarnIfModified answers false gets no question at all,
// only the notice.
bool VeskObject::CanDelete(bool ask) {
    // Whoever refers to the object by name is told before the question, not after the fact.
    if (ask)
        if (String loss = DescribeDeletionLoss(*this); !loss.IsEmpty())
            ShowMessage(loss, kMessageInformation);
    if (!WarnIfModified())
        return true;
    String title = name_.GetFileTitle();
    // The whole subtree counts: a changed child raises the question even when the object itself is
    // unmodified.
    if (IsSubtreeModified()) {
        // An embedded object has no file of its own to save to, so the choice is only to remove it
        // or keep it.
        if (IsEmbedded())
            return ShowMessage(FormatString1(LoadStringCopy(kStringModifiedRemove), title),
                               kMessageYesNo) == kAnswerYes;
        int answer = ShowMessage(FormatString1(LoadStringCopy(kStringSaveChanges), title),
                                 kMessageYesNoCancel);
        if (answer == kAnswerCancel)
            return false;
        // A failed save answers false and so keeps the object; answering no goes on with the
        // deletion and loses the changes.
        if (answer == kAnswerYes)
            return HasFlags(ObjectFlags::HasFile) ? SaveFile() : SaveFileAs();
        return true;
    }
    if (!ask)
        return true;
    return ShowMessage(FormatString1(LoadStringCopy(kStringDeleteObject), title), kMessageYesNo) ==
           kAnswerYes;
}

// Everything that needs the object happens before `delete this`; afterwards only locals are used,
// which is why the workspace and the list of documents are fetched beforehand.
int VeskObject::Delete() {
    if (!CanDelete(true))
        return 0;
    if (treeItem_)
        Host().ProjectTree().ExpandItem(treeItem_, false);
    WorkspaceHost& workspace = Host().Workspace();
    workspace.CloseDependentDocuments(*this);
    // Taken after the dependent documents are closed, so that the list does not hold those, and
    // before the deletion, while the object can still be looked up.
    std::vector<CVeskDoc*> documents = workspace.DocumentsShowing(*this);
    if (ProjectSeam* project = GetProjectSeam())
        project->DeselectCurrentObject(true);
    delete this;
    workspace.RedrawViews(documents);
    return 1;
}

// Dropping an object on itself is refused even with Control held; the other refusal here applies
// only without it.
int VeskObject::CheckDrop(VeskObject* dragged, VeskObject* after) {
    if (dragged == this)
        return 0;
    if (!Host().IsControlDown()) {
        // With children A, B, C, dragging B after A or after B changes nothing, nor does dragging
        // A to the front (`after` null). With Control held these places are passed on to
        // AcceptsDrop, which decides.
        bool staysPut =
            after ? after == dragged || after->nextSibling_ == dragged : firstChild_ == dragged;
        if (staysPut)
            return 0;
    }
    return AcceptsDrop(dragged, after);
}
