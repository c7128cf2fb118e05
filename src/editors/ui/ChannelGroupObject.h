// The keys selected in a channel window as the project's current object: its "Group" page, its
// context menu, the manipulator the channel views make for it, and its drawing in those views.
// It is never in the project tree and never saved; deselecting it ends it.
#pragma once

#include "editors/ChannelKeyGroup.h"
#include "foundation/VeskObject.h"

#include <vector>

class CChannelView;
class ChannelItem;

class ChannelGroupObject : public VeskObject, public ChannelKeyGroup {
public:
    static constexpr int kTypeId = 74;
    static constexpr int kGroupPage = 1551;

    int GetTypeId() const override { return kTypeId; }
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 1; }
    // The page's interpolation buttons, Frame and Value (when left), the four bias edits (as
    // typed), and the menu's Flip and Snap To Grid.
    int HandleCommand(int id, int notificationCode) override;
    // The page: the single key's place, each bias field and the interpolation when all members
    // agree, empty fields where they differ (and for a group without members).
    void FillPropertyPanel(int dialogId) override;
    // Marks the members; the channel views make their manipulators and draw whole, the members
    // in the selection colours.
    void Select() override;
    // Clears the marks, lets the views drop the manipulators, draws them whole and deletes the
    // group.
    void Deselect() override;
    int GetTreeImage() const override { return 4; }
    int GetContextMenuId() const override { return 405; }
    bool DeselectBeforeDelete() const override { return false; }

    // Each sets every member and shows the change in the views showing the group.
    void SetInterpolation(int kind);
    // Move the whole group so that the single key lands on the typed frame or value, as far as
    // the neighbours and ranges let it.
    void MoveToFrame();
    void MoveToValue();
    // Frame and Value: enabled, and filled, only with a single key.
    void UpdatePositionFields();
    void FlipX();
    void FlipY();
    // The menu's Snap To Grid: the members to whole frames and values.
    void SnapToWholeFramesAndValues();

    // The channel views of every channel window that holds the group.
    std::vector<CChannelView*> ChannelViews();
    // The channel views that hold the group draw whole: a piece drawn alone over the last
    // picture would not leave what a whole draw does where it crosses the grid, other curves
    // and neighbouring keys.
    void DrawViewsWhole();
    // Every window but the channel windows that shows a member's item draws again, so that
    // scenes evaluate the changed keys.
    void RedrawScenesOfMembers();

private:
    void RedrawViewsShowingGroup();
    // The tangents of the curve pieces the members shape: two segments before and after each.
    void RefreshTangentsOfPieces();
};

// Every window but the channel windows that shows one of the items draws again.
void RedrawScenesOfItems(const std::vector<ChannelItem*>& items);
// The items of the keys, each once.
std::vector<ChannelItem*> ItemsOfKeys(const std::vector<ChannelKey*>& keys);
