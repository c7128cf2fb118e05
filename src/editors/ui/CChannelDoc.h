// The document of a channel window: the channels and items the user opened into it, listed in
// its item list and drawn in its graph, and which of them is current. It owns none of them and
// is never read from or written to a file.
#pragma once

#include "shell/core/CVeskDoc.h"

#include <memory>
#include <vector>

class CChannelItemList;
class CChannelView;
class Channel;
class ChannelGroupObject;
class ChannelItem;
class ChannelKeyList;
class QTreeWidgetItem;
struct ChannelKey;

// One listed channel or item and its item in the document's item list.
struct ChannelRow {
    VeskObject* object = nullptr;        // a Channel or a ChannelItem; not owned
    QTreeWidgetItem* treeItem = nullptr; // the list's; its data holds the row
};

class CChannelDoc : public CVeskDoc {
public:
    // Edit Mode (32784), Add Mode (32781, enabled with a current item) and Remove (32965).
    CChannelDoc();
    ~CChannelDoc() override;

    // Lists the item (under its channel's row, which is listed first when missing) unless it is
    // listed already; with `select` its row is selected, which makes it current. Nothing without
    // a view.
    void AddItem(ChannelItem* item, int select);
    // Lists the channel and every item it holds, expanded, and selects the channel's row.
    void AddChannel(Channel* channel);
    // Unlist the object; a removed channel takes its items' rows along. A removed row stops being
    // current. Nothing when the object is not listed.
    void RemoveItem(ChannelItem* item);
    void RemoveChannel(Channel* channel);

    // The current group, or the object when a row holds it; null otherwise.
    VeskObject* FindObject(const VeskObject* key) override;
    // The project's channels are shown here: a project that goes closes the window first, and so
    // does an object whose subtree holds everything listed.
    bool DependsOnObject(const VeskObject* object) override;
    // A row of the object goes with the rows listed under it; once the destruction is over the
    // list reports its selection and the views draw again, or the window closes when nothing is
    // listed any more.
    void ForgetObject(const VeskObject* object) override;
    // After rows were forgotten: the window closes when it lists nothing, else it draws again.
    void SettleAfterForgetting();
    // Keeps the time and shows its whole part in the frame bar.
    void SetTime(float frame) override;
    // The rows go with the document; a current key group of the window ends.
    void OnCloseDocument() override;

    // The graph and the item list of the first view's frame; null without a view.
    CChannelView* GetChannelView() const;
    CChannelItemList* GetItemList() const;

    // The item list's selection (null: none): the new current item is drawn in the current-item
    // colours, the old one again in the others'.
    void SetCurrentRow(ChannelRow* row);
    ChannelRow* FindRow(const VeskObject* object) const;
    // The listed items, in list order.
    std::vector<ChannelItem*> ListedItems() const;
    // After keys of what `owner` holds changed elsewhere (an action window's paste, cut or
    // dropped pose): every channel window listing any of it draws its curves again, and a key
    // group's handles follow the new tangents.
    static void ShowChangedKeysOf(const VeskObject& owner);
    const std::vector<std::unique_ptr<ChannelRow>>& Rows() const { return rows_; }

    void OnEditMode();
    void OnAddMode();
    // Removes the current item's row, else the current channel's rows; nothing without either.
    void OnRemove();

    // ---- the key group (ChannelDocGroups.cpp). Each operation ends the current group and makes
    // a new one, named "Untitled", the project's current object.
    // The listed keys (marked) and the old group's members; its single key stays, else the first
    // listed key is the single key. Nothing for an empty list.
    void MakeGroupFromKeys(ChannelKeyList& keys);
    // The old group's members followed by the key (may be null), which becomes the single key.
    void MakeGroupWithKey(ChannelKey* key);
    void AddKeyToGroup(ChannelKey* key);
    // A member leaves (the rest form the new group, without a single key); another key joins.
    void ToggleKeyInGroup(ChannelKey* key);
    // The key leaves the current group, which is selected again.
    void RemoveKeyFromGroup(ChannelKey* key);
    // The keys leave the current group; the rest form a new group, whose single key is the old
    // one while it stays. Nothing when none of the keys is a member.
    void RemoveKeysFromGroup(const std::vector<ChannelKey*>& keys);
    // Deletes the members' keys from their items (marking the items modified), ends the group
    // and redraws.
    void DeleteGroupKeys();

    float time = 1.0f;
    ChannelRow* currentRow = nullptr;
    ChannelItem* currentItem = nullptr;
    // Cleared by the group's manipulator when the views let the group go.
    ChannelGroupObject* currentGroup = nullptr;

private:
    // Erases the group's handles, takes its members into `keys` and deletes it without
    // deselecting them; answers its single key.
    ChannelKey* RetireCurrentGroup(ChannelKeyList& keys);
    // A new group of the keys becomes current and shows its page.
    void InstallGroup(ChannelKeyList& keys, ChannelKey* singleKey);
    ChannelRow* AppendRow(VeskObject* object, QTreeWidgetItem* parent);
    // Frees the row; a current row or item stops being current.
    void FreeRow(ChannelRow* row);

    std::vector<std::unique_ptr<ChannelRow>> rows_;
};
