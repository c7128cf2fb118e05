// A material definition of the project: the tree of nodes under its root, kept in the project's
// Materials folder and stored in the project file or in a material file of its own.
#pragma once

#include "foundation/VeskObject.h"
#include "platform/ids/ObjectCommandIds.h"

struct IconImage;
class MaterialNode;

class MaterialCache : public VeskObject {
public:
    static constexpr int kTypeId = 18;

    // The reader's cache: no name, no tree.
    MaterialCache();
    // A cache for a material file: named `path` and appended to the current project's Materials
    // folder (when there is a current project).
    explicit MaterialCache(const String& path);
    // Closes the documents that depend on the cache, then deletes the whole tree.
    ~MaterialCache() override;

    int GetTypeId() const override { return kTypeId; }

    // ---- the material in the tree and the panel (MaterialCacheCommands.cpp)
    // 215 "Material Properties"; one page, "File" (208).
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    // Save (32904), Save As (32905) and the File page's controls.
    int HandleCommand(int id, int notificationCode) override;
    // "Save" greyed while nothing of the material is modified or it is embedded; "Export..."
    // has no handler and is greyed.
    void UpdateMenu(ContextMenu& menu) override;
    void FillPropertyPanel(int dialogId) override;
    // The icon control (1414): the thumbnail, or the material document's icon, centred.
    void DrawPanelItem(int controlId, const OwnerDrawItem* item) override;
    // Renames the material and gives every open document of it the name as its path.
    void SetName(const String& name) override;
    // Only while embedded: a material kept in a file is named by its file.
    bool CanRename() const override { return IsEmbedded(); }
    int GetTreeImage() const override { return IsEmbedded() ? 29 : 44; }
    int GetContextMenuId() const override { return 234; }
    int GetDefaultCommand() const override { return kCommandEdit; }
    // A new window on the material's document (made when none is open); null when none could
    // be made.
    CVeskDoc* OpenDocument() override;
    // Writes the material's file (and adds it to the recent files).
    bool SaveFile() override;
    // Asks for a file name that no other material of the project has, then saves there.
    bool SaveFileAs() override;
    // Draws the tree pictures of every node of the material.
    void UpdateTreeIcons();

    // "MATERIALFILE": the first header of a material file.
    bool IsFileHeader(const Header& header) const override;
    // The "MATERIAL" section (MaterialFile.cpp). Embedded: Name, Embedded, the tree and the
    // thumbnail inline. Bound to a file: Name as a stored reference and, when anything in the
    // tree is modified, the material file written anew beside the old one. False, with the
    // user told and the modified marks kept, when that file cannot be written.
    bool Save(VeskStream& stream) override;
    // The labels and headers of a "MATERIAL" section and of a material file. At "ENDMATERIAL"
    // a cache bound to a file reads it; one whose file cannot be read or is no material file
    // asks "Continue loading project?" and answers kParseDiscard (Yes) or kParseError (No).
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // Reads a whole material file (its first line "MATERIALFILE") into the cache, references
    // in it taken relative to the cache's name. False when it is no whole material file.
    bool ReadMaterialFile(VeskStream& stream);

    // The first child: the root of the tree; null when the first child is no node.
    MaterialNode* GetRootNode() const;
    // Animates the root at `time` (the root passes it on as its class does), remembers the time
    // and marks the cache animated. Particle systems call it for each particle's age.
    void AnimateAt(float time);
    // Brings the tree to `time` before it is shaded there. At a time other than the last one
    // (or before the first), every node's animated flag is cleared and the tree is animated
    // afresh, exactly as at its first use; at the same time only nodes whose flag was cleared
    // since (a key edited) are read again. Afterwards shading the root at `time` reads the tree
    // only, from any number of threads. Run it on one thread, before the shading starts.
    void AnimateForShading(float time);
    float GetLastAnimationTime() const { return lastAnimationTime_; }

    // The 32 x 32 thumbnail stored in the material file, or null. Owned.
    IconImage* thumbnail = nullptr;

    // The "Name" text of the section the cache was read from, before it became a path: older
    // files name the material by that text in their shortcuts.
    String nameAsRead;

private:
    float lastAnimationTime_ = 0;
    bool readingOwnFile_ = false;
};

// The material of the current project's Materials folder named `path`, or the material file at
// `path` read into a new cache of the folder (shown in the project tree when `addToTree`,
// selected when `select`). Null when the project declined the file, when it cannot be read,
// or when it is no material file ("Invalid material file: %1"); nothing is then added. A path
// that names no cache is also compared with the Name text each cache was read with.
MaterialCache* FindOrLoadMaterialFile(const String& path, bool addToTree, bool select);
