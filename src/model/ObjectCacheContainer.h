// The project's Objects folder, which holds the definitions of models, cameras, lights and null
// objects, and the base of the project's other folders.
#pragma once

#include "foundation/VeskObject.h"

class CameraCache;
class FigureCache;
class LightCache;
class NullObjectCache;

class ObjectCacheContainer : public VeskObject {
public:
    static constexpr int kTypeId = 36;

    // Named "Objects".
    ObjectCacheContainer();
    // Deletes every child.
    ~ObjectCacheContainer() override;

    int GetTypeId() const override { return kind_.typeId; }
    // A folder is never deleted: a beep, and 1.
    int Delete() override { return VeskBaseObject::Delete(); }
    bool CanRename() const override { return false; }
    int GetTreeImage() const override { return kind_.treeImage; }
    int GetContextMenuId() const override { return kind_.menuId; }
    // The Objects folder's New Model (opened in its window), New Camera, New Light, New Null
    // Object and Import Model; 0 for any other command, and for every command of the other
    // folders.
    int HandleCommand(int id, int notificationCode) override;
    // The folder's section: its opening header, the VeskObject part (no "Name" label), its
    // closing header. False when a child's file could not be written.
    bool Save(VeskStream& stream) override;
    // The VeskObject part first; the closing header ends the section; every other header makes
    // a child through the factory.
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // A new model "Model<n>" (the first n no model of the folder has as its title) with its
    // first bone "Bone1", modified, with a tree item (selected when asked). Null when memory
    // runs out.
    FigureCache* NewModel(bool select);
    // A new camera "Camera<n>", light "Light<n>" or null object "Null<n>" (the first n no
    // definition of the kind has as its title), modified, with a tree item (selected when
    // asked). Null when memory runs out.
    CameraCache* NewCamera(bool select);
    LightCache* NewLight(bool select);
    NullObjectCache* NewNullObject(bool select);
    // Asks for a model file and answers the folder's model of it, loaded when the folder lacks
    // it. Null on Cancel or when the file cannot be read (the user has been told).
    FigureCache* ImportModel(bool select);

protected:
    // What tells the project's folders apart.
    struct FolderKind {
        int typeId;
        int nameId; // string id of the folder's name
        int treeImage;
        int menuId;
        std::int32_t header;
        std::int32_t endHeader;
    };
    explicit ObjectCacheContainer(const FolderKind& kind);

private:
    FolderKind kind_;
};

// The open project's Objects folder; null without a project.
ObjectCacheContainer* GetProjectObjectsFolder();
