// The project's Objects folder, which holds the definitions of models, cameras, lights and null
// objects, and the base of the project's other folders.
#pragma once

#include "foundation/VeskObject.h"

class ObjectCacheContainer : public VeskObject {
public:
    static constexpr int kTypeId = 36;

    // Named "Objects".
    ObjectCacheContainer();
    // Deletes every child.
    ~ObjectCacheContainer() override;

    int GetTypeId() const override { return kTypeId; }
    // A folder is never deleted: a beep, and 1.
    int Delete() override { return VeskBaseObject::Delete(); }
    bool CanRename() const override { return false; }
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

protected:
    // For the folders derived from this one, named by string `nameId`.
    explicit ObjectCacheContainer(int nameId);
    // The folder's section: the opening header, the VeskObject part (no "Name" label), the
    // closing header.
    bool SaveFolder(VeskStream& stream, std::int32_t header, std::int32_t endHeader);
    // The VeskObject part first; the closing header ends the section; every other header makes
    // a child through the factory.
    int ParseFolderArg(VeskStream& stream, MemoryStream& line, std::int32_t id,
                       std::int32_t endHeader);
};
