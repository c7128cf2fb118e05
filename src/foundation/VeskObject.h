// The root classes of every object of the project tree: VeskBaseObject, the interface that the
// property panel, the context menus and the tree ask of any item, and VeskObject, which adds the
// tree links, the name, the tree item, the flags word and the protocol of drops, naming, files,
// saving and loading.
#pragma once

#include "foundation/Keywords.h"
#include "foundation/String.h"
#include "platform/HostServices.h"

#include <cstddef>
#include <cstdint>
#include <string>

class VeskStream;
class MemoryStream;
class ContextMenu;    // the shell's context menu of an object (platform/ContextMenu.h)
struct OwnerDrawItem; // the shell's record of an owner-drawn panel control

// Bits of VeskObject's flags word.
struct ObjectFlags {
    static constexpr std::uint32_t Expanded = 0x01; // the tree item is expanded
    static constexpr std::uint32_t Modified = 0x02; // changes not saved
    static constexpr std::uint32_t Embedded = 0x04; // stored inside its parent's file
    static constexpr std::uint32_t Binary = 0x08;   // data in the binary encoding: never read
    static constexpr std::uint32_t HasFile = 0x10;  // loaded from or saved to a file of its own
    static constexpr std::uint32_t Selected = 0x20; // the project's current object
    static constexpr std::uint32_t Evaluated = 0x40;
    static constexpr std::uint32_t Visited = 0x80;
    // Modified by the read itself (a file it names was found elsewhere): the mark outlasts the
    // clearing of the marks that keys set while a file is read.
    static constexpr std::uint32_t ChangedWhileRead = 0x100;
};

// Results of VeskObject::ParseArg.
enum ParseResult {
    kParseTaken = 0,
    kParseNotTaken = 1,
    kParseEnd = 2,   // the object's closing header
    kParseError = 3, // the load fails
    // Label lines only: the rest of the section whose header this load read last is skipped.
    kParseSkipSection = 4,
    // The object is to be dropped: on a label line after the rest of its section is skipped
    // as with kParseSkipSection, on its closing header at once. Whoever created and linked it
    // unlinks and deletes it; an object never deletes itself while it is read.
    kParseDiscard = 5,
};

class VeskObject;

// The news of a name the user gave, told once to every object of the renamed object's tree.
struct RenameNews {
    // The object that took the new name; its type code tells its kind.
    const VeskObject& object;
    const String& oldName;
    const String& newName;
    // The definition or scene that holds the object (itself for a model, an action, a material,
    // a choreography): the object below the project's folders. The top of its tree outside a
    // project.
    const VeskObject* document;
};

// A header line of the text encoding: "[" first and no "=" (that would make it a label line).
bool IsHeaderLine(const MemoryStream& line);

// One entry of a property-page table: {tab title string id, page dialog id, 0}.
struct PropertyPageEntry {
    int titleId;
    int dialogId;
    int reserved;
};

// Header and label ids that the VeskObject part reads itself.
constexpr std::int32_t kHeaderChild = 3;
constexpr std::int32_t kHeaderSibling = 5;
constexpr std::int32_t kLabelName = 7;
constexpr std::int32_t kLabelExpanded = 21;
constexpr std::int32_t kLabelSelected = 22;

class VeskBaseObject {
public:
    VeskBaseObject() = default;
    VeskBaseObject(const VeskBaseObject&) = delete;
    VeskBaseObject& operator=(const VeskBaseObject&) = delete;

    // Every object comes from the general pool, zero-filled. A failed allocation gives null
    // (the new-expression then constructs nothing).
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    virtual ~VeskBaseObject() = default;
    virtual TreeItem GetTreeItem() const { return 0; }
    virtual int GetTypeId() const = 0;
    // String id of the property panel's caption: 121 "Properties".
    virtual int GetPropertyTitleId() const;
    // One page: {127 "No properties available", 192, 0}.
    virtual const PropertyPageEntry* GetPropertyPages() const;
    virtual int GetPropertyPageCount() const { return 1; }
    // 1 when the command or control notification was handled.
    virtual int HandleCommand(int id, int notificationCode);
    // Refuses with a beep and answers 1.
    virtual int Delete();
    virtual void UpdateMenu(ContextMenu& menu);
    // -1: no particular page.
    virtual void FillPropertyPanel(int dialogId);
    virtual void InitPropertyPage(int dialogId);
    virtual void DrawPanelItem(int controlId, const OwnerDrawItem* item);
    virtual void Select() {}
    virtual void Deselect() {}
};

class VeskObject : public VeskBaseObject {
public:
    // A null name, Embedded set, no links.
    VeskObject();
    // Tells the parent (ChildRemoved), removes its tree item (with the items below it), unlinks
    // the object (its children, if any are still linked, move into the parent in its place).
    // Children are not deleted here: classes that own children delete them in their own
    // destructors.
    ~VeskObject() override;

    TreeItem GetTreeItem() const override { return treeItem_; }
    // Asks CanDelete, then deletes the object (delete this). 1 when it was deleted.
    int Delete() override;

    // ---- the virtual interface of VeskObject, in slot order
    // The drop kind for the dragged object placed after `after` (null: first); 0 refuses.
    virtual int AcceptsDrop(VeskObject* dragged, VeskObject* after);
    virtual void Drop(VeskObject* dragged, VeskObject* after, int kind);
    virtual bool IsOrRefersTo(const VeskObject* other) const { return other == this; }
    // True: CanDelete asks about unsaved changes.
    virtual bool WarnIfModified() const { return true; }
    // True when the file's first line is a header for which IsFileHeader answers true.
    virtual bool IsFileOfKind(const String& path);
    virtual bool IsFileHeader(const Header& header) const;
    virtual const String& GetName() const { return name_; }
    // The name without folder and extension; empty for an object without a name.
    virtual String GetTitle() const;
    // The name itself when Embedded; otherwise the name as a stored file reference.
    virtual String GetStoredName() const;
    // Copies the name (nothing when given its own name), then refreshes the tree item's text.
    virtual void SetName(const String& name);
    virtual bool CanRename() const { return true; }
    // Renames unless a sibling of the same type already has the new name's title (TakeNewName).
    virtual void Rename(const String& name);
    // Another object of this object's tree took a new name through ChangeName. An object that
    // names it (its section, a channel bound by name, a constraint's target, a label) takes the
    // new name where it held the old one and marks itself modified, so that the next save
    // writes the new name and the reference holds when the file is read again. Nothing by
    // default.
    virtual void ObjectRenamed(const RenameNews& news);
    virtual int GetTreeImage() const { return 0; }
    virtual int GetTreeSelectedImage() const { return GetTreeImage(); }
    virtual int GetContextMenuId() const;
    // The command run on a double click; -1: none.
    virtual int GetDefaultCommand() const { return -1; }
    virtual bool IsModified() const { return (flags_ & ObjectFlags::Modified) != 0; }
    virtual void SetModified();
    // A change the read of the object's file made, which the next save is to write: marked as
    // SetModified, and kept marked when the read clears its marks (ClearModifiedMarks).
    void SetModifiedWhileRead();
    // Also forgets that the mark came from a read.
    virtual void ClearModified();
    virtual void SetModifiedState(bool modified);
    virtual bool DeselectBeforeDelete() const { return true; }
    virtual CVeskDoc* OpenDocument() { return nullptr; }
    virtual bool SaveFile() { return true; }
    virtual bool SaveFileAs() { return true; }
    virtual bool Export() { return true; }
    // The VeskObject part of a section: Selected, Expanded, the children's sections; clears the
    // modified state. False when a child answered false (a file of its own could not be
    // written); the other children are written all the same.
    virtual bool Save(VeskStream& stream);
    // Reads a whole stream whose first line is this object's opening header. False when a
    // ParseArg answered an error, when the object is in the binary encoding, or when the object
    // asked to be dropped (the caller then deletes it). A stream that ends before the section's
    // closing header keeps what was read, each section left open closed as its closing header
    // would close it, tells the user and answers true. The children's
    // sections are read by the same loop, not through their Load: this is the entry for the top
    // object of a stream.
    virtual bool Load(VeskStream& stream);
    // As Load, but a stream that ends before the section's closing header answers false and
    // tells nobody: for files that are of no use unless whole.
    bool LoadComplete(VeskStream& stream);
    // One line of the object's section: `id` is the label's or the header's id and `line` is
    // positioned just after the keyword. Answers a ParseResult.
    virtual int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id);
    virtual bool CanDelete(bool ask);
    // False for objects that the user never edits as such (the bones inside placed models):
    // they are never marked modified, not saved by the generic child loop and not in the tree.
    virtual bool CanBeModified() const { return true; }
    virtual void ChildRemoved(VeskObject* child);
    virtual void ChildLinked(VeskObject* child);
    // A child section that its object dropped while this object was being read, as the file
    // held it, header lines included; called before the child goes. Nothing by default.
    virtual void KeepDroppedSection(const VeskObject& child, std::string section);

    // ---- links and flags
    VeskObject* GetParent() const { return parent_; }
    VeskObject* GetFirstChild() const { return firstChild_; }
    VeskObject* GetNextSibling() const { return nextSibling_; }
    // Stores the link; tells this object's ChildLinked about a non-null child.
    void SetFirstChild(VeskObject* child);
    // Stores the link; tells the parent's ChildLinked about a non-null next.
    void SetNextSibling(VeskObject* next);
    void SetParent(VeskObject* parent);

    std::uint32_t GetFlags() const { return flags_; }
    bool HasFlags(std::uint32_t mask) const { return (flags_ & mask) != 0; }
    void SetFlags(std::uint32_t mask) { flags_ |= mask; }
    void ClearFlags(std::uint32_t mask) { flags_ &= ~mask; }
    bool IsEmbedded() const { return HasFlags(ObjectFlags::Embedded); }
    // Also refresh the tree item's icons, which show whether the object has a file of its own.
    void SetEmbedded();
    void ClearEmbedded();
    // What a File page's Browse does: the object is kept in the file `path` of its own from its
    // next save (named here, written by Save) and is marked modified.
    void NameOwnFile(const String& path);

    // ---- linking (ObjectTree.cpp). The child is in no list. All but AddChildQuiet mark this
    // object modified; none touches the project tree.
    void AppendChild(VeskObject* child);
    // Appends without marking anything modified; the loaders use it.
    void AddChildQuiet(VeskObject* child);
    void InsertFirstChild(VeskObject* child);
    // After `sibling`; first when it is null.
    void InsertChildAfter(VeskObject* child, VeskObject* sibling);
    // At the end of the first run of children of the child's type; last when none has it.
    void InsertChildByType(VeskObject* child);
    // After the last child whose name does not sort after the child's name.
    void InsertChildByName(VeskObject* child);
    // True when the object is in its parent's child list.
    bool IsLinked() const;

    // Unlinks the object; its children take its place in the parent's list.
    void Detach();
    // Unlinks the object with its subtree and forgets the subtree's tree items.
    void DetachSubtree();
    // Moves the object alone (its children stay) under `newParent` after `sibling`, with its tree
    // item.
    void MoveTo(VeskObject* newParent, VeskObject* sibling);
    // Deletes every object of the chain starting at `first`, each with its subtree.
    static void DeleteChain(VeskObject* first);
    void ForgetTreeItems();

    // ---- searching. A type code of 0 matches any type; null when nothing matches.
    VeskObject* FindChild(const String& name, int typeId) const;
    VeskObject* FindChildByTitle(const String& name, int typeId) const;
    // Preorder over the chain starting at this object and all its subtrees.
    VeskObject* FindInTreeByTitle(const String& name, int typeId);
    // False for this object itself.
    bool HasDescendant(const VeskObject* object) const;
    bool IsSubtreeModified() const;

    // ---- naming (ObjectNaming.cpp)
    // A new name the user gave (a rename, a file of its own): SetName, then every other object
    // of the tree the object is in hears of it once through ObjectRenamed. Loaders and objects
    // being made take their names through SetName, which tells nobody.
    void ChangeName(const String& name);
    // The one road of every rename the user makes: with `inUse` the name is refused, the user
    // told with the string `refusalId` (its "%1" the name) and the label edited again; otherwise
    // the object is marked modified and takes the name through ChangeName. True when taken.
    bool TakeNewName(const String& name, bool inUse, int refusalId);
    // Unique names for objects copied or merged in. Called on the first object of the
    // destination chain, which may be null (an empty destination).
    static bool MakeUniqueName(VeskObject* destination, VeskObject* comesWith, VeskObject* object);
    static bool MakeUniqueNamesInTree(VeskObject* destination, VeskObject* comesWith,
                                      VeskObject* first);

    // ---- dropping: the drop kind to pass to Drop, 0 to refuse.
    int CheckDrop(VeskObject* dragged, VeskObject* after);

    // ---- the object factory (ObjectFactory.cpp). A new object for a section header read by this
    // object, or for a folder header this object's folder; null when the header makes nothing.
    VeskObject* CreateObjectForHeader(std::int32_t headerId);
    // For the "CHILD" and "SIBLING" wrappers: reads the next line, the wrapped section's header,
    // and answers its object; null when there is none.
    VeskObject* ResolveHeader(VeskStream& stream);

    // ---- the project tree (ProjectTree.cpp)
    // Inserts the object's item (and its subtree's) after its previous sibling's item.
    void AddToProjectTree(bool select);
    // The title, with " *" when modified.
    String GetTreeItemText() const;
    void UpdateTreeItemText();
    void UpdateTreeItemIcon();
    void SelectTreeItem();
    void ExpandTreeItem();
    // The object's context menu (GetContextMenuId) at the point (x, y) of the window's client
    // area; 0 is the project tree. Its chosen command goes through the project tree's routing.
    void ShowContextMenu(HostWindow window, int x, int y);
    void SetTreeItem(TreeItem item) { treeItem_ = item; }

protected:
    // Unlinks the object from its parent without marking or telling anyone.
    void UnlinkQuietly();

private:
    // How the reading of one section ended.
    enum class SectionEnd { Closed, StreamEnded, Failed, Discarded };

    // The section loop behind Load (ObjectLoad.cpp). `openingHeader` is the header that opened
    // the section, already read by the caller; the top object of a stream gets an empty one.
    SectionEnd ReadSection(VeskStream& stream, const Header& openingHeader);
    // The end of a section whose stream ended before its closing header: the object's own
    // handling of that header runs, as if the header had been read.
    SectionEnd CloseCutSection(VeskStream& stream, const Header& openingHeader);
    // Links `child`, made or found for `header`, as the last child of `into` unless it is
    // linked already, and reads its section. A child that was made for this section and asks
    // to be dropped is unlinked and deleted here.
    // `sectionStart` is where the header's line began in the stream.
    SectionEnd ReadChildSection(VeskObject* into, VeskObject* child, bool isNew, VeskStream& stream,
                                const Header& header, std::int64_t sectionStart);
    // The link of this object's child list that points to `object`; null when it is not there.
    VeskObject** FindLinkTo(const VeskObject* object);
    VeskObject* parent_ = nullptr;
    VeskObject* firstChild_ = nullptr;
    VeskObject* nextSibling_ = nullptr;
    // The child that AddChildQuiet linked last, and the count of link changes anywhere in the
    // tree just after: while the count stays, it is still the last child, and a long list read
    // in is walked once, not once per child.
    VeskObject* lastAppended_ = nullptr;
    std::uint64_t lastAppendedAt_ = 0;
    String name_;
    TreeItem treeItem_ = 0;
    std::uint32_t flags_ = 0;
};
