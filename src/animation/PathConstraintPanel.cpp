// The path constraint's page: which placed model and which of its paths the bone rides, chosen
// from combos or picked in the views, its enforcement and ease keyed at the frame bar's time,
// and Translate Only.
#include "animation/ChannelUserLink.h"
#include "animation/ConstraintPanel.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "foundation/ApplicationSeam.h"
#include "foundation/CommandModes.h"
#include "foundation/PageEdit.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Path.h"
#include "model/TargetLifetimes.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <vector>

namespace {

// Moves the constraint's target, flag and keyed values between the object and its page. In a
// choreography the first combo lists the placed models that have a path and the second the chosen
// model's paths; elsewhere the first combo is left empty and disabled, and the paths come from the
// document's own model. Filling and choosing both rebuild the model list with ModelsWithPaths, so
// a row is known by its position and the pointer stored with it. Target and flag edits run through
// EditFromPage, while enforcement and ease are keyed directly.
constexpr int kPathPage = 248;
constexpr int kPathModelLabel = 1418;
constexpr int kPathEaseEdit = 1181;
constexpr int kPathTranslateOnlyBox = 1018;

constexpr PropertyPageEntry kPathPages[] = {{kStringGeneral, kPathPage, 0}};

// Takes a null figure and answers null for it, so callers can hand on the result of a failed cast
// or lookup unchecked. The type test guards the casts to Path made on what this returns.
VeskObject* FirstPathOf(const Figure* figure) {
    FigureCache* model = figure ? figure->GetModel() : nullptr;
    VeskObject* first = model ? model->firstPath : nullptr;
    return first && first->GetTypeId() == kTypePath ? first : nullptr;
}

// The placed models of the choreography that have a path.
std::vector<Figure*> ModelsWithPaths(const Chor* choreography) {
    std::vector<Figure*> models;
    for (ScriptObject* object = ScriptObject::FirstChildObject(choreography); object;
         object = ScriptObject::NextSiblingObject(object))
        if (auto* figure = dynamic_cast<Figure*>(object); figure && FirstPathOf(figure))
            models.push_back(figure);
    return models;
}

// The model chosen in the combo, when it is still the one the listing puts there.
Figure* ChosenPathModel(const Chor* choreography) {
    PropertyDialogHost& panel = GetPropertyDialog();
    const std::vector<Figure*> models = ModelsWithPaths(choreography);
    const int chosen = panel.GetCurSel(kConstraintTargetObjectCombo);
    // Tested before the cast to size_t, which would turn a negative selection into a huge index.
    if (chosen < 0 || chosen >= static_cast<int>(models.size()))
        return nullptr;
    Figure* model = models[static_cast<std::size_t>(chosen)];
    // The row's pointer is only compared, never followed. If A, B and C were listed and A has
    // since gone, row 1 still holds B while the fresh list has C there, so the answer is null and
    // not the wrong model.
    return panel.GetItemData(kConstraintTargetObjectCombo, chosen) ==
                   reinterpret_cast<std::uintptr_t>(model)
               ? model
               : nullptr;
}

float TypedPathValue(int control) {
    float value = 0;
    GetPropertyDialog().GetItemFloat(control, value);
    return value;
}

void ListPaths(VeskObject* first, const VeskObject* current) {
    // Emptied even when there is no path to list, so that the paths of the model shown before do
    // not linger.
    GetPropertyDialog().ResetContent(kConstraintTargetBoneCombo);
    if (first)
        FillPathCombo(first, kConstraintTargetBoneCombo, current);
}

} // namespace

const PropertyPageEntry* PathConstraint::GetPropertyPages() const {
    return kPathPages;
}

void PathConstraint::FillPropertyPanel(int dialogId) {
    PropertyDialogHost& panel = GetPropertyDialog();
    // A dialogId of -1 means whichever page is shown. With no page up, or another one asked for,
    // even the repaint is skipped.
    if (!panel.ShownPageId() || (dialogId != -1 && dialogId != panel.ShownPageId()))
        return;
    if (PanelShowsPage(dialogId, kPathPage)) {
        panel.CheckDlgButton(kPathTranslateOnlyBox, (options & kPathTranslateOnly) ? 1 : 0);
        panel.CheckDlgButton(kConstraintPickButton,
                             GetApplicationSeam().IsCommandMode(kCommandModePickPath));
        panel.ResetContent(kConstraintTargetObjectCombo);
        const bool inChoreography = IsChoreographyConstraint(*this);
        panel.EnableItem(kConstraintTargetObjectCombo, inChoreography);
        panel.EnableItem(kPathModelLabel, inChoreography);
        if (inChoreography) {
            auto* channel = dynamic_cast<SkeletalChannel*>(GetParent());
            Bone* constrained = channel && channel->users ? channel->users->bone : nullptr;
            // The target is resolved for the first bone that shows the channel; with no such bone
            // the stored path is taken as it stands.
            Path* resolved = constrained ? ResolvePathTarget(*constrained) : path;
            int selected = -1;
            for (Figure* model : ModelsWithPaths(ConstraintChoreography(*this))) {
                const int index =
                    panel.AddString(kConstraintTargetObjectCombo, model->GetName().CStr());
                panel.SetItemData(kConstraintTargetObjectCombo, index,
                                  reinterpret_cast<std::uintptr_t>(model));
                // A path's parent is the model data, not the placed figure, so the comparison goes
                // through GetModel. The first matching row is kept.
                if (resolved && resolved->GetParent() == model->GetModel() && selected < 0)
                    selected = index;
            }
            panel.SetCurSel(kConstraintTargetObjectCombo, selected);
            // A path of a model no longer in the scene lists nothing.
            auto* holder = resolved ? dynamic_cast<FigureCache*>(resolved->GetParent()) : nullptr;
            ListPaths(selected >= 0 && holder ? holder->firstPath : nullptr, resolved);
        } else {
            auto* model = dynamic_cast<Figure*>(ConstraintDocumentModel(*this));
            FigureCache* data = model ? model->GetModel() : nullptr;
            // The stored path name counts only while the object name is kThisObject; otherwise the
            // paths are listed with none of them current.
            const VeskObject* current = data && SameName(objectName, kThisObject)
                                            ? data->FindPathByName(pathName)
                                            : nullptr;
            ListPaths(FirstPathOf(model), current);
        }
        const float time = Host().Workspace().GetCurrentFrameTime();
        panel.SetItemFloat(kConstraintEnforceEdit, GetEnforcement(time));
        // Shown as a percentage: a parameter of 0.25 reads 25. HandleCommand passes the typed
        // number to SetEaseKey on this same scale, undivided.
        panel.SetItemFloat(kPathEaseEdit, GetPathParameter(time) * 100);
    }
    panel.RepaintNow();
}

int PathConstraint::HandleCommand(int id, int notificationCode) {
    const bool inChoreography = IsChoreographyConstraint(*this);
    switch (id) {
    case kConstraintTargetObjectCombo: {
        Figure* model = ChosenPathModel(ConstraintChoreography(*this));
        VeskObject* first = FirstPathOf(model);
        // Nothing chosen, or a row that no longer matches its model: the command counts as
        // handled, but the target and the command mode stay as they were.
        if (!first)
            return 1;
        EditFromPage(
            *this,
            [&] {
                path = static_cast<Path*>(first);
                // Taken together with the path pointer here and in the path combo's case; code
                // that stores a new path has to refresh both.
                foundAtDeletion = TargetDeletionCount();
                objectName = model->GetName();
                pathName = first->GetName();
                // A newly chosen model starts on its first path, so the path combo is refilled
                // with that path as the current one.
                ListPaths(first, first);
                UpdateName();
                model->InvalidateFigure();
            },
            [this] { RedrawConstraintViews(*this); });
        GetApplicationSeam().SetCommandMode(kCommandModeEdit);
        return 1;
    }
    case kConstraintTargetBoneCombo: {
        Figure* model = inChoreography ? ChosenPathModel(ConstraintChoreography(*this))
                                       : dynamic_cast<Figure*>(ConstraintDocumentModel(*this));
        VeskObject* chosen = ChosenPath(kConstraintTargetBoneCombo, FirstPathOf(model));
        if (!inChoreography) {
            if (model) {
                // Outside a choreography the target is always named this way; FillPropertyPanel
                // tests for the same name before it looks the path up.
                objectName = String(kThisObject);
            } else {
                path = nullptr;
                objectName = String();
                pathName = String();
            }
        }
        // An empty selection leaves before the mode changes. A selected row that yields no path
        // changes no target either, but still returns the views to edit mode.
        if (GetPropertyDialog().GetCurSel(kConstraintTargetBoneCombo) < 0)
            return 1;
        if (chosen && model)
            EditFromPage(
                *this,
                [&] {
                    path = static_cast<Path*>(chosen);
                    foundAtDeletion = TargetDeletionCount();
                    pathName = chosen->GetName();
                    UpdateName();
                    model->InvalidateFigure();
                },
                [this] { RedrawConstraintViews(*this); });
        GetApplicationSeam().SetCommandMode(kCommandModeEdit);
        return 1;
    }
    case kConstraintEnforceEdit:
    case kPathEaseEdit:
        // A partly typed number keys nothing: the value is keyed when the edit is left.
        if (notificationCode == kNotifyKillFocus) {
            const float time = Host().Workspace().GetCurrentFrameTime();
            const float value = TypedPathValue(id);
            if (id == kConstraintEnforceEdit)
                SetEnforcementKey(time, value);
            else
                SetEaseKey(time, value);
            // Keying does not go through EditFromPage, so the redraw is asked for here.
            RedrawConstraintViews(*this);
        }
        return 1;
    // The box itself is not read: each click flips the stored bit, and FillPropertyPanel sets the
    // box from that same bit.
    case kPathTranslateOnlyBox:
        // The flag is saved with the action: an unmarked action file would not be written.
        EditFromPage(
            *this, [this] { options ^= kPathTranslateOnly; }, [] {});
        return 1;
    case kConstraintPickButton:
        TogglePickMode(kCommandModePickPath);
        return 1;
    case kCommandNewChannelItem:
        return 1;
    default:
        return 0;
    }
}
