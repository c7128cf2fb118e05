// What the constraint pages of the property panel share: the combo fillers, the constraint's
// document as the shell finds it, and the checks that a combo's chosen item is still what the
// page listed.
#pragma once

#include <functional>

class Bone;
class CVeskDoc;
class Chor;
class Constraint;
class PropertyDialogHost;
class VeskObject;

// The panel's controls of the constraint pages.
constexpr int kConstraintTargetObjectCombo = 1175;
constexpr int kConstraintTargetBoneCombo = 1176;
constexpr int kConstraintEnforceEdit = 1180;
constexpr int kConstraintPickButton = 1408;
constexpr int kConstraintPickIcon = 274;

// What the shell answers for the constraint pages; installed by the action editor at start-up.
// Without it a constraint has no document.
struct ConstraintPanelSeam {
    // The open document that edits the constraint: in a choreography the first choreography
    // document of its choreography, in an action the first action document of its action.
    std::function<CVeskDoc*(const Constraint&)> documentOf;
    // The placed model the document shows; null when none.
    std::function<Bone*(CVeskDoc&)> modelOf;
    // Every view of the document shows the program's cursor `cursorId`.
    std::function<void(CVeskDoc&, int cursorId)> showViewsCursor;
};
void InstallConstraintPanelSeam(const ConstraintPanelSeam& seam);
const ConstraintPanelSeam& GetConstraintPanelSeam();

// The choreography of a constraint of a choreography object's channel: the third parent above
// the channel, when there is one and it is a choreography. Null for a constraint of an action.
Chor* ConstraintChoreography(const Constraint& constraint);
// The constraint belongs to a choreography object's channel.
bool IsChoreographyConstraint(const Constraint& constraint);
// The constraint's document and the model it shows; null when either is missing.
CVeskDoc* ConstraintDocument(const Constraint& constraint);
Bone* ConstraintDocumentModel(const Constraint& constraint);

// Empties the combo and lists the bones below `object` depth first (with `wholeTree` the
// object itself first), each named and with itself as item data, the one that is `current`
// selected (none when it is not listed).
void FillObjectNameCombo(Bone* object, int combo, const Bone* current, bool wholeTree);
// Adds `first` and each following sibling of its type, each named and with itself as item
// data, the one that is `current` selected; does not empty the combo.
void FillPathCombo(VeskObject* first, int combo, const VeskObject* current);

// The combo's chosen item when it is still the object that the same listing puts there; null
// with no choice, or when the listing changed since the combo was filled.
Bone* ChosenBone(int combo, Bone* object, bool wholeTree);
VeskObject* ChosenPath(int combo, VeskObject* first);

// The views of every document that shows the constraint draw again, the scene that applies it
// evaluated anew.
void RedrawConstraintViews(Constraint& constraint);
// The panel shows `page` now and is asked to fill it (key -1 or that page).
bool PanelShowsPage(int key, int page);
