// The constraint pages' shared parts: the family's panel identity, the document a constraint
// is edited in, and the combos that list bones and paths.
#include "animation/ConstraintPanel.h"

#include "animation/Constraint.h"
#include "choreography/Chor.h"
#include "choreography/ChorChannel.h"
#include "model/Bone.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/AnimationStringIds.h"

#include <cstdint>
#include <vector>

namespace {

// Constraint pages get their bone and path combos filled here, and a selection turned back into an
// object. Filling and choosing build their list with the same function, so a combo index is also a
// position in a fresh listing, and the pointer kept as item data confirms the match. Documents and
// models are found through a replaceable set of functions, and lookups give null while these are
// not installed. After an edit, the redraw first makes the scene or model stale and then repaints
// the views.
constexpr int kConstraintMenu = 175;
constexpr int kTargetPageWithPick = 214;
constexpr int kPathPageWithPick = 248;

ConstraintPanelSeam& InstalledConstraintSeam() {
    // A local static is constructed on first use, so installing works even while other static
    // objects are still being initialised.
    static ConstraintPanelSeam seam;
    return seam;
}

std::vector<Bone*> ListedBones(Bone* object, bool wholeTree) {
    std::vector<Bone*> listed;
    if (!object)
        return listed;
    // With the whole tree, the object takes index 0 and the bones start at 1. Filling and choosing
    // must therefore pass the same flag.
    if (wholeTree)
        listed.push_back(object);
    ForEachBoneInTree(object->FirstChildBone(), [&](Bone* bone) { listed.push_back(bone); });
    return listed;
}

std::vector<VeskObject*> ListedPaths(VeskObject* first) {
    std::vector<VeskObject*> listed;
    if (!first)
        return listed;
    // The walk starts at the given object, so earlier siblings are not listed, and siblings of
    // another type are skipped.
    for (VeskObject* path = first; path; path = path->GetNextSibling())
        if (path->GetTypeId() == first->GetTypeId())
            listed.push_back(path);
    return listed;
}

template <class Item>
void AddComboItems(int combo, const std::vector<Item*>& items, const VeskObject* current) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // Staying at -1 leaves the combo without a selection when the current object is not listed.
    int selected = -1;
    for (Item* item : items) {
        // Item data and selection use the index the combo returns, but ChosenItem takes that index
        // as a position in the listing. The combo must therefore keep insertion order and start
        // out empty.
        const int index = panel.AddString(combo, item->GetName().CStr());
        panel.SetItemData(combo, index, reinterpret_cast<std::uintptr_t>(item));
        if (item == current && selected < 0)
            selected = index;
    }
    panel.SetCurSel(combo, selected);
}

template <class Item> Item* ChosenItem(int combo, const std::vector<Item*>& listed) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const int chosen = panel.GetCurSel(combo);
    // The listing is built anew for each choice and can be shorter than the combo, so the index is
    // checked against both ends.
    if (chosen < 0 || chosen >= static_cast<int>(listed.size()))
        return nullptr;
    // The pointer stored in the combo is only compared, never dereferenced, as its object may no
    // longer exist. If A, B, C were listed and B has gone, index 1 now finds C, which differs from
    // the stored B, and the result is null.
    Item* item = listed[static_cast<std::size_t>(chosen)];
    // A combo filled before the scene changed may name an object that is gone.
    return panel.GetItemData(combo, chosen) == reinterpret_cast<std::uintptr_t>(item) ? item
                                                                                      : nullptr;
}

} // namespace

void InstallConstraintPanelSeam(const ConstraintPanelSeam& seam) {
    // The assignment replaces all the functions at once, and references handed out earlier see the
    // new ones.
    InstalledConstraintSeam() = seam;
}

const ConstraintPanelSeam& GetConstraintPanelSeam() {
    return InstalledConstraintSeam();
}

bool IsChoreographyConstraint(const Constraint& constraint) {
    const VeskObject* owner = constraint.GetParent();
    return owner && owner->GetTypeId() == ChorChannel::kTypeId;
}

Chor* ConstraintChoreography(const Constraint& constraint) {
    if (!IsChoreographyConstraint(constraint))
        return nullptr;
    // The channel's chor action, its placed object, and the choreography that holds it; a
    // constraint placed deeper or shallower has none.
    const VeskObject* level = constraint.GetParent();
    for (int up = 0; up < 3 && level; ++up)
        level = level->GetParent();
    // The parents are walked as const, while callers need a Chor they can change. The cast gives
    // null when the third parent is of another type.
    return level ? dynamic_cast<Chor*>(const_cast<VeskObject*>(level)) : nullptr;
}

CVeskDoc* ConstraintDocument(const Constraint& constraint) {
    const ConstraintPanelSeam& seam = GetConstraintPanelSeam();
    // Calling an empty std::function throws, so it is tested first and a missing one counts as no
    // document.
    return seam.documentOf ? seam.documentOf(constraint) : nullptr;
}

Bone* ConstraintDocumentModel(const Constraint& constraint) {
    const ConstraintPanelSeam& seam = GetConstraintPanelSeam();
    CVeskDoc* document = ConstraintDocument(constraint);
    return document && seam.modelOf ? seam.modelOf(*document) : nullptr;
}

void FillObjectNameCombo(Bone* object, int combo, const Bone* current, bool wholeTree) {
    GetPropertyDialog().ResetContent(combo);
    AddComboItems(combo, ListedBones(object, wholeTree), current);
}

void FillPathCombo(VeskObject* first, int combo, const VeskObject* current) {
    // Entries already in the combo would shift the new ones away from their listing positions, and
    // ChosenPath would then return null. The caller empties it beforehand.
    AddComboItems(combo, ListedPaths(first), current);
}

Bone* ChosenBone(int combo, Bone* object, bool wholeTree) {
    return ChosenItem(combo, ListedBones(object, wholeTree));
}

VeskObject* ChosenPath(int combo, VeskObject* first) {
    return ChosenItem(combo, ListedPaths(first));
}

void RedrawConstraintViews(Constraint& constraint) {
    // What the page changed shows at the frame shown: the scene that applies the constraint
    // takes its bones from their keys again before it draws, as at a frame it had not shown.
    if (Chor* chor = ConstraintChoreography(constraint))
        chor->lastEvaluatedTime = 0;
    else if (Bone* model = ConstraintDocumentModel(constraint))
        model->InvalidateFigure();
    // This comes after the invalidation so that the views draw the re-evaluated pose, and it runs
    // even when neither a choreography nor a model was found.
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(constraint));
}

bool PanelShowsPage(int key, int page) {
    const int shown = GetPropertyDialog().ShownPageId();
    // With page 217 shown, key -1 or 217 matches page 217, while key 215 does not.
    return shown == page && (key == -1 || key == shown);
}

int Constraint::GetPropertyTitleId() const {
    return kStringConstraintProperties;
}

int Constraint::GetContextMenuId() const {
    return kConstraintMenu;
}

void Constraint::InitPropertyPage(int dialogId) {
    // Only these two pages get the pick icon; for other pages nothing is set up.
    if (dialogId == kTargetPageWithPick || dialogId == kPathPageWithPick)
        GetPropertyDialog().SetItemIcon(kConstraintPickButton, kConstraintPickIcon);
}
