// A stamp: the record of one application of a decal, a child of the decal. Its entries are the
// decal's entries that name it as their stamp. Saved inside the decal's section as a STAMP
// section with a DATA block of the entries.
#pragma once

#include "foundation/VeskObject.h"
#include "model/TypeCodes.h"
#include "platform/ids/ImageStringIds.h"

class Surface;

class Stamp : public VeskObject {
public:
    // For the object factory: no name, no parent yet.
    Stamp() = default;
    // A new stamp of the decal named "Stamp<n>" for the smallest n no other stamp of the decal
    // has as its title, appended as the decal's last child and put in the project tree.
    explicit Stamp(Surface& decal);
    // Takes its entries off the patches and frees them; the other entries go back on.
    ~Stamp() override;

    int GetTypeId() const override { return kTypeStamp; }
    int GetPropertyTitleId() const override { return kStringStampProperties; }
    // "Recall View" only tells the user; every command is reported as not handled.
    int HandleCommand(int id, int notificationCode) override;
    void UpdateMenu(ContextMenu&) override {}
    void InitPropertyPage(int) override {}
    void Select() override {}
    void Deselect() override {}
    bool CanRename() const override { return true; }
    int GetTreeImage() const override { return 45; }
    int GetContextMenuId() const override { return 404; }
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // The decal the stamp belongs to; null when its parent is no decal.
    Surface* GetDecal() const;
    // The number of the decal's entries that this stamp owns, wherever they are.
    int CountEntries() const;

private:
    // The DATA block after its header: entries until "ENDDATA" (or the end of the data), put in
    // front of the decal's entries in file order.
    void ReadStampData(VeskStream& stream);
};
