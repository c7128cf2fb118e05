// The constraint pages laid out in dialog units on the property panel's page size, the
// constraint's menu, the picking icon, and the documents the pages edit in.
#include "editors/ui/ConstraintPages.h"

#include "animation/Constraint.h"
#include "animation/ConstraintPanel.h"
#include "choreography/Chor.h"
#include "editors/ui/CActionDoc.h"
#include "editors/ui/CChorDoc.h"
#include "framework/DialogTemplate.h"
#include "model/Figure.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/models/DrawModeIcons.h"

#include <QPainter>

#include <map>

namespace {

using K = ControlKind;

constexpr int kConstraintPageWidth = 250;
// The only id FindConstraintMenuResource answers.
constexpr int kConstraintMenu = 175;

// A labelled object combo and bone (or path) combo inside a group box at (x, y).
void AddTargetGroup(DialogTemplate& page, const char* title, int y, int label, int objectCombo,
                    int boneCombo, const char* boneLabel) {
    // The box is 44 high. The combos start 12 and 27 below its top, so the second ends at 39, and
    // each label sits 2 lower than its combo to be centred on it.
    page.controls.push_back({K::GroupBox, -1, title, 7, y, 200, 44, 0});
    page.controls.push_back({K::Static, label, "Object:", 13, y + 14, 30, 8, 0});
    page.controls.push_back({K::DropDownList, objectCombo, "", 45, y + 12, 120, 12, 0});
    page.controls.push_back({K::Static, -1, boneLabel, 13, y + 29, 30, 8, 0});
    page.controls.push_back({K::DropDownList, boneCombo, "", 45, y + 27, 120, 12, 0});
}

// y is the top of the edit. The edit spans 45 to 85, so its left side lines up with the target
// combos, and the percent sign follows at 88.
void AddPercentRow(DialogTemplate& page, const char* label, int edit, int y) {
    page.controls.push_back({K::Static, -1, label, 13, y + 2, 30, 8, 0});
    page.controls.push_back({K::Edit, edit, "", 45, y, 40, 12, 0});
    page.controls.push_back({K::Static, -1, "%", 88, y + 2, 10, 8, 0});
}

// A check box, so the button can show an on state. At x = 172 it stands right of the combos, which
// end at 165, and still inside the target box, which ends at 207.
void AddPickButton(DialogTemplate& page, int y) {
    page.controls.push_back({K::CheckBox, kConstraintPickButton, "Pick", 172, y, 30, 16, 0});
}

DialogTemplate OneTargetPage() {
    DialogTemplate page{214, "", kConstraintPageWidth, 80, {}};
    AddTargetGroup(page, "Target", 4, 1418, kConstraintTargetObjectCombo,
                   kConstraintTargetBoneCombo, "Bone:");
    // 16 is the top of the object combo, 4 + 12, so the button lines up with it.
    AddPickButton(page, 16);
    AddPercentRow(page, "Enforce:", kConstraintEnforceEdit, 56);
    return page;
}

DialogTemplate TwoTargetPage() {
    DialogTemplate page{216, "", kConstraintPageWidth, 124, {}};
    AddTargetGroup(page, "Target 1", 4, 1418, kConstraintTargetObjectCombo,
                   kConstraintTargetBoneCombo, "Bone:");
    // The first box ends at 4 + 44 = 48, so this one begins 4 below it and ends at 96, ahead of
    // the Enforce row at 102. Ids 1181 and 1182 are combos on this page but edits on others, so
    // they mean something only together with the page id.
    AddTargetGroup(page, "Target 2", 52, 1419, 1181, 1182, "Bone:");
    AddPercentRow(page, "Enforce:", kConstraintEnforceEdit, 102);
    return page;
}

DialogTemplate PathPage() {
    DialogTemplate page{248, "", kConstraintPageWidth, 110, {}};
    // The second combo keeps the bone combo's id although its label says Path, so code using that
    // id must know which page it is on.
    AddTargetGroup(page, "Target", 4, 1418, kConstraintTargetObjectCombo,
                   kConstraintTargetBoneCombo, "Path:");
    AddPickButton(page, 16);
    AddPercentRow(page, "Enforce:", kConstraintEnforceEdit, 56);
    AddPercentRow(page, "Ease:", 1181, 72);
    page.controls.push_back({K::CheckBox, 1018, "&Translate Only", 13, 90, 80, 10, 0});
    return page;
}

// Three rows of limits in a group box, each row a label and an edit, with an optional check
// box beside each edit.
void AddLimitGroup(DialogTemplate& page, const char* title, int x, const char* const (&labels)[3],
                   const int (&edits)[3], const int (&boxes)[3]) {
    page.controls.push_back({K::GroupBox, -1, title, x, 4, 110, 62, 0});
    for (int row = 0; row < 3; ++row) {
        // The rows start at 16, 32 and 48; the last edit ends at 60, inside the box, which ends at
        // 66.
        const int y = 16 + row * 16;
        page.controls.push_back({K::Static, -1, labels[row], x + 6, y + 2, 38, 8, 0});
        page.controls.push_back({K::Edit, edits[row], "", x + 46, y, 40, 12, 0});
        // An id of 0 means that the row has no check box.
        if (boxes[row])
            page.controls.push_back({K::CheckBox, boxes[row], "", x + 90, y + 1, 10, 10, 0});
    }
}

// Pages 215 and 218 share this layout and its control ids; only the page id tells them apart.
DialogTemplate AxisLimitsPage(int id) {
    DialogTemplate page{id, "", kConstraintPageWidth, 72, {}};
    const char* const axes[3] = {"X:", "Y:", "Z:"};
    // Edits and check boxes pair by position: the X row has edit 1023 and box 1028. The minimum
    // box spans 7 to 117 and the maximum box 123 to 233, within the page width of 250.
    AddLimitGroup(page, "Minimum", 7, axes, {1023, 1025, 1032}, {1028, 1029, 1034});
    AddLimitGroup(page, "Maximum", 123, axes, {1039, 1042, 1046}, {1041, 1044, 1049});
    return page;
}

DialogTemplate SphericalLimitsPage() {
    DialogTemplate page{217, "", kConstraintPageWidth, 72, {}};
    const char* const angles[3] = {"Latitude:", "Longitude:", "Roll:"};
    // The ids do not rise with the rows: Latitude is 1182 and Longitude 1181. The zeros leave out
    // the check boxes.
    AddLimitGroup(page, "Minimum", 7, angles, {1182, 1181, 1183}, {0, 0, 0});
    AddLimitGroup(page, "Maximum", 123, angles, {1026, 1024, 1033}, {0, 0, 0});
    return page;
}

const std::map<int, DialogTemplate>& ConstraintPageTemplates() {
    // Filled once, then read only. Page ids must differ, since emplace ignores a second entry with
    // the same key.
    static const std::map<int, DialogTemplate> pages = [] {
        std::map<int, DialogTemplate> made;
        for (DialogTemplate page :
             {OneTargetPage(), TwoTargetPage(), PathPage(), AxisLimitsPage(215),
              SphericalLimitsPage(), AxisLimitsPage(218)})
            made.emplace(page.id, std::move(page));
        return made;
    }();
    return pages;
}

// An arrow pointing down-left onto a target's cross-hairs: click to pick.
void PaintPick(QPainter& painter) {
    painter.drawEllipse(QPointF(5.5, 10.5), 3.5, 3.5);
    painter.drawLine(QPointF(5.5, 5), QPointF(5.5, 16));
    painter.drawLine(QPointF(0, 10.5), QPointF(11, 10.5));
    // The pen changes only after the circle and cross-hairs, so just the arrow is red: its shaft
    // ends at (8, 8), where the two short strokes form the head.
    painter.setPen(QPen(QColor(200, 0, 0), 1.5));
    painter.drawLine(QPointF(15, 1), QPointF(8, 8));
    painter.drawLine(QPointF(8, 8), QPointF(8, 4));
    painter.drawLine(QPointF(8, 8), QPointF(12, 8));
}

// Works out which object the constraint is edited in, then returns the first open document of the
// fitting kind that shows it. Null when there is no such object or no such document.
CVeskDoc* FindConstraintDocument(const Constraint& constraint) {
    const bool inChoreography = IsChoreographyConstraint(constraint);
    const VeskObject* edited = nullptr;
    if (inChoreography) {
        edited = ConstraintChoreography(constraint);
    } else if (const VeskObject* channel = constraint.GetParent()) {
        // Outside a choreography the edited object is two levels up: the constraint's parent is
        // the channel, and the channel's parent is the object. A missing parent at either level
        // leaves edited null.
        edited = channel->GetParent();
    }
    if (!edited)
        return nullptr;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument) {
        const bool chorDocument = dynamic_cast<CChorDoc*>(document) != nullptr;
        const bool actionDocument = dynamic_cast<CActionDoc*>(document) != nullptr;
        // A document that passes both casts counts as a choreography's, so an action's constraint
        // never gets a choreography document.
        const bool kindFits = inChoreography ? chorDocument : actionDocument && !chorDocument;
        if (kindFits && document->IsDocumentOf(edited))
            return document;
    }
    return nullptr;
}

} // namespace

// The result points into the static map, so it stays valid after the call and is not the caller's
// to delete.
const DialogTemplate* FindConstraintDialogResource(int id) {
    const auto found = ConstraintPageTemplates().find(id);
    return found == ConstraintPageTemplates().end() ? nullptr : &found->second;
}

// The menu is built at the first call, whatever id is asked for.
const MenuTemplate* FindConstraintMenuResource(int id) {
    static const MenuTemplate menu = {
        MenuPopup("Constraint", {MenuPopup("New", {MenuCommand("Channel", kCommandNewChannelItem)}),
                                 MenuSeparator(), MenuCommand("Properties", kCommandProperties)})};
    return id == kConstraintMenu ? &menu : nullptr;
}

// Any other id gives an empty icon, which callers can test with isNull().
QIcon ConstraintPickIcon(int iconId) {
    return iconId == kConstraintPickIcon ? PaintedIcon(PaintPick) : QIcon();
}

// Fills a fresh seam with the three answers and installs it in one call, so the constraint panel
// can reach documents and views through it.
void InstallConstraintPanelAnswers() {
    ConstraintPanelSeam seam;
    seam.documentOf = FindConstraintDocument;
    // Null when the document is not a figure document; otherwise the figure it holds, which may
    // itself be null.
    seam.modelOf = [](CVeskDoc& document) -> Bone* {
        auto* figureDocument = dynamic_cast<CFigureDoc*>(&document);
        return figureDocument ? figureDocument->figure : nullptr;
    };
    // The cursor is set on each view of the document, not just the active one.
    seam.showViewsCursor = [](CVeskDoc& document, int cursorId) {
        for (CVeskView* view : VeskViewsOf(document))
            view->SetResourceCursor(cursorId);
    };
    InstallConstraintPanelSeam(seam);
}

void UninstallConstraintPanelAnswers() {
    // Installs a default-made seam in place of the one with the answers above.
    InstallConstraintPanelSeam(ConstraintPanelSeam());
}
