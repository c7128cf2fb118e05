// A model: the stored definition of everything a model file holds. It owns the spline network
// and, as children, the skeleton of segment definitions, the control-point groups and the
// model's materials, image maps, paths and poses; it binds one of its placed instances at a
// time.
#pragma once

#include "choreography/ObjectCache.h"
#include "foundation/SystemMemory.h"
#include "materials/SurfaceAttributes.h"
#include "model/ModelUndoList.h"
#include "model/Patch.h"
#include "platform/ids/ObjectCommandIds.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CPIndex;
class CameraCache;
class LightCache;
class ControlPoint;
class Figure;
class GroupObject;
class PoseCache;
class PoseContainer;
class RenderInfo;
class Reflect;
class SegmentCache;
class Surface;
struct IconImage;
struct ListNode;

// Bits of FigureCache::modelFlags.
constexpr std::uint32_t kModelSplinePicking = 0x1;
constexpr std::uint32_t kModelPatchesStale = 0x2;
constexpr std::uint32_t kModelPatchesRebuilt = 0x20;
constexpr std::uint32_t kModelHasBooleans = 0x40;
// The user placed the model's own bone; it is no longer fitted to the instances' bounds.
constexpr std::uint32_t kModelBonePlaced = 0x80;
constexpr std::uint32_t kModelPointsHidden = 0x100;
constexpr std::uint32_t kModelBoneTreeStale = 0x200;

// The header id of a model file's section.
constexpr std::int32_t kHeaderFigureFile = 200;

class FigureCache : public ObjectCache {
public:
    // An unnamed model with the model defaults.
    FigureCache();
    // A new model named `name`, appended under `parent`; null when memory runs out.
    static FigureCache* FigureCacheInParent(const String& name, VeskObject* parent);
    // Closes the documents that depend on the model, deletes the spline network, then the
    // children and the placed instances.
    ~FigureCache() override;

    static constexpr int kTypeId = kTypeFigureCache;
    int GetTypeId() const override { return kTypeFigureCache; }
    bool IsFileHeader(const Header& header) const override;
    void ChildRemoved(VeskObject* child) override;
    void ChildLinked(VeskObject* child) override;
    // The bone tree's boxes.
    void Recompute() override { RecomputeBoneTree(); }
    // Recomputes the tangents of every point: plain points, then the hook chains, then the
    // points at hooks.
    void RecomputeTangents() override;
    // The Export command: asks for a file, then writes the model's surface as a DXF file of
    // micro-quadrangles at rest. False when cancelled, when the extension is not "dxf" (any
    // case; nothing is written) or when the file could not be written (an existing file
    // stays as it was). Defined with the polygon output in the renderer.
    bool Export() override;

    // ---- the project tree and the property panel (ModelPanel.cpp)
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 4; }
    int GetContextMenuId() const override;
    // Edit.
    int GetDefaultCommand() const override { return kCommandEdit; }
    // 1 while embedded in the project, 42 in a file of its own.
    int GetTreeImage() const override;
    // A model in a file of its own is renamed by Save As or Browse.
    bool CanRename() const override { return IsEmbedded(); }
    void InitPropertyPage(int dialogId) override;
    // The General, Attributes and File pages; the Position page is the root bone's.
    void FillPropertyPanel(int dialogId) override;
    // The context menu's commands and the pages' controls; what the model's pages do not
    // answer goes to its surface attributes, then to its root bone's controls.
    int HandleCommand(int id, int notificationCode) override;
    // Greys Save and Revert while embedded or while nothing of the model is modified.
    void UpdateMenu(ContextMenu& menu) override;
    // The General page's picture of the model's icon.
    void DrawPanelItem(int controlId, const OwnerDrawItem* item) override;
    // A new camera or light definition "Camera1" or "Light1" as the model's first child, with
    // its tree item (selected when asked). Null when memory runs out.
    CameraCache* NewCamera(bool select);
    LightCache* NewLight(bool select);

    // ---- drops on the model (ModelDrops.cpp): its groups among its children, image maps
    // (moved, or copied with Ctrl), bone, camera, light and null-object definitions (moved or
    // copied as on a bone) and materials (one shortcut each).
    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override;
    void Drop(VeskObject* dragged, VeskObject* after, int kind) override;

    // ---- the model's own file and its name (ModelFileCommands.cpp)
    // Writes the model's ".mdl" file through its section and lists the file first among the
    // recent files. False, with nothing written and the modified marks kept, for a model
    // embedded in the project (it is saved with the project) or when the file could not be
    // written.
    bool SaveFile() override;
    // Asks for a model file, again after naming a file whose title another model of the
    // Objects folder has; then the model takes the path as its name and its own file, and is
    // saved. False on Cancel (the name unchanged) or when the save failed.
    bool SaveFileAs() override;
    // The name, and the path of every open document of the model (not entered among the recent
    // files).
    void SetName(const String& name) override;

    // A new window on the model's document (made first when the model has none); null when
    // no document or window could be made.
    CVeskDoc* OpenDocument() override;

    // ---- the spline network
    // A new point after `after` on its spline (a lone point for null), taking the next
    // identifier unless `keepId`; null when no memory is left.
    ControlPoint* InsertCPAfter(ControlPoint* after, const Vec3& position, bool keepId);
    // A new first point of the spline of `node`, before its first point `first`.
    ControlPoint* InsertCPAtSplineStart(ListNode* node, ControlPoint* first, const Vec3& position,
                                        bool keepId);
    // The number of points, spline by spline.
    int CountCPs() const;
    // Drops cached state of every point and of every member of its stack.
    void InvalidateAllCPs();

    // ---- segments and the skeleton
    // The first segment definition, depth first, other than `skip`.
    SegmentCache* FindFirstSegmentCache(const SegmentCache* skip) const;
    // Gives every point without a segment to the first segment.
    void AssignUnownedCPs();
    // The first segment; a model whose children hold none first gets one ("Bone1") that owns
    // every point. Null when memory runs out.
    SegmentCache* FindOrAddFirstSegment();
    // A new first child segment named `name` that owns every point; for a model without
    // children. Null when memory runs out.
    SegmentCache* AddDefaultSegment(const String& name);
    // Rebuilds the border lists of every segment of the skeleton.
    void UpdateSegmentBorders();
    void RecomputeBoneTree();
    // Sets HasBooleans when any segment of the skeleton is a boolean cutter, else clears it.
    void UpdateHasBooleans();
    // ---- the model file (ModelFile.cpp, SplineBlock.cpp, PatchBlock.cpp)
    // The model's "FIGURE" section: embedded, the whole model; otherwise a reference to the
    // model file, which is written again when something below the model is modified. False,
    // with the file on disk and the modified marks kept and the user told, when the model file
    // cannot be written; the parent's section is complete either way.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // Reads a whole model file from `stream` (its "FIGUREFILE" section) into this model, whose
    // name is the file's path. False when the file is cut short, is damaged or names itself;
    // the caller then drops the model, which holds whatever was read.
    bool ReadModelFile(VeskStream& stream);
    // After a model is read: a default segment for a model without one, every point given a
    // segment, the patches given their group attributes or marked stale, the border lists,
    // bone depths and bone boxes rebuilt, the control-point index released. False when memory
    // ran out for the cache records of the points whose tangents place the hooks: the caller
    // then drops the model.
    bool FinishLoad();
    void WritePatchBlock(VeskStream& stream);
    // 1 when every patch of the block was read; otherwise 0, the patches read whole kept.
    int ReadPatchBlock(VeskStream& stream);

    // ---- patches (PatchFinding.cpp, PatchImageMaps.cpp, PatchMarks.cpp)
    // The record of a patch; null for an index outside 0 .. count - 1.
    Patch* GetPatch(std::int32_t index) const {
        return index >= 0 && index < patches.count ? GetPatchInList(patches.head, index) : nullptr;
    }
    // When the patches are stale: finds every loop of three or four spline segments again,
    // orients the new patches from the ones they replace, and puts the image-map entries and
    // group attributes on them. 1 when the patches are current; 0 when memory ran out in the
    // middle (the user is told, the previous patches stay and are still stale). The walk over
    // the splines runs on up to `workers` threads; the patches and their order do not depend
    // on how many.
    int FindPatches(int workers = 1);
    // Gives every patch the surface attributes of the last group (in child order) whose points
    // hold the patch's four keys, or none; finds the patches first when they are stale.
    void AssignGroupAttributes();
    // Puts the entries waiting on the model's decal image maps on the patches they belong to:
    // those whose key is the patch's current keys and, with `allowReversed`, those made for
    // the patch walked the other way (they are turned to fit). 1 when an entry of a
    // displacement or fractal map was placed.
    int AttachSurfacesToPatches(bool allowReversed);
    // Gives every entry on the patches back to its image map.
    void DetachSurfacesFromPatches();
    // The entries that found no patch when the image maps were last placed: each decal with the
    // list it held, taken off it. PutBackUnplacedEntries puts each list back in front of what
    // its decal holds then.
    using UnplacedEntries = std::vector<std::pair<Surface*, SurfacePatchEntry*>>;
    UnplacedEntries TakeUnplacedEntries();
    void PutBackUnplacedEntries(const UnplacedEntries& taken);
    // Takes the object out of the list of projection maps when it is there.
    void UnlinkProjectionMap(const VeskObject* object);
    // Marks the patches that have a corner, or a spline neighbour of a corner, in the current
    // control-point list; finds the patches first when they are stale, and marks nothing
    // when they could not be found.
    void MarkPatchesNearSelection();
    // Deletes every patch's render cache.
    void ReleasePatchRenderCaches();

    // ---- placed instances
    // Makes `figure` the bound instance: its segments become the bound instances of their
    // definitions, which take its modifier table and previous positions and advance their
    // generation counters.
    void BindFigure(Figure* figure);
    // Rebuilds the bone hierarchy of every placed instance.
    void RebuildInstances();
    // Every placed instance that is a Figure.
    std::vector<Figure*> FigureInstances() const;
    // Each placed model's modifier entry at `serial` is destroyed.
    void DropModifierEntries(std::uint32_t serial);
    // Each placed model's modifier entry at `serial` now belongs to `point`.
    void RetargetModifierEntries(std::uint32_t serial, ControlPoint* point);

    // ---- the older version's segment files (SegmentFileImport.cpp)
    // Asks for a ".seg" file and adds its splines to the model, every point given the import
    // target segment and a new identifier above the model's greatest, and, when `selection` is
    // given, added to that list and marked CP_IN_LIST. 1 when the whole file was read; 0 when
    // the user cancelled or the file could not be opened or read whole, with the model as it
    // was. A version this program does not know is refused with a message. Tangents, bone boxes
    // and redraws are the caller's.
    int ImportSegmentFile(ListNode** selection);

    // ---- children looked up by name
    // The path child with that name; null when none.
    VeskObject* FindPathByName(const String& name) const;
    // The pose named by poseToClearWith; null when none.
    PoseCache* FindPoseToClearWith() const;

    // ---- poses (ModelPoses.cpp)
    // The first pose of the pose container named `name`, ignoring case; null when the model
    // has no pose container or no such pose.
    PoseCache* FindPoseByName(const String& name) const;
    // A new pose "Pose<n>" (the first n no pose has as its title) in the pose container, which
    // is made first when the model has none; modified, with a tree item, selected when asked.
    // Null when memory runs out.
    PoseCache* NewPose(bool select);

    SurfaceAttributes surfaceAttributes;
    // One node per spline, holding its first point.
    ListNode* splines = nullptr;
    // The first decal image map child (type 7) and the first path child.
    VeskObject* firstSurface = nullptr;
    std::uint32_t modelFlags = 0;
    std::uint32_t greatestCPID = 0;
    // The serial of the next control point made for this model.
    std::uint32_t controlPointCounter = 0;
    VeskObject* firstPath = nullptr;
    // Set when the container's section has been read whole, or when a new one is made.
    PoseContainer* poseContainer = nullptr;
    String poseToClearWith;
    // The segment selected last.
    SegmentCache* currentSegment = nullptr;
    // The segment that segment-file imports give their points to, chosen at the first import;
    // never stored in files.
    SegmentCache* importTarget = nullptr;
    // ---- evaluation for a view (ModelEvaluation.cpp)
    // Makes the figure the model's current one and refreshes its bones for the context: all of
    // them with `force`, or when the context, its time or the figure is not the last full
    // evaluation's (outside pan, zoom and turn, which move only the view); the screen positions
    // alone when the context's view changed or only the view moves; else nothing.
    void SetEvaluationContext(Figure* figure, const RenderInfo* context, bool force);

    // The last full evaluation: the placed model, its context (by address and serial, so that a
    // context made where a destroyed one lay is not taken for it) and its time.
    Figure* lastEvaluatedFigure = nullptr;
    const RenderInfo* lastEvaluationContext = nullptr;
    std::uint64_t lastEvaluationSerial = 0;
    float lastEvaluationTime = 0;
    PatchList patches;
    // The whole-surface image maps, linked through their nextProjectionMap in child order;
    // not owned.
    Reflect* projectionMaps = nullptr;
    // The 32 by 32 thumbnail of the "ICON" section, or null.
    std::unique_ptr<IconImage> icon;
    // Resolves identifiers from the spline block to the end of the after-load step.
    std::unique_ptr<CPIndex> cpIndex;
    // The sculpt undo list, made by the first recording; null while empty.
    std::unique_ptr<ModelUndoList> undoList;
    // Frees the undo list: undoing or redoing then changes nothing.
    void FreeUndoList() { undoList.reset(); }
    // The readers met something no model file holds: the model is not to be kept.
    bool loadDamaged = false;
    // While this model's own file is read.
    bool readingOwnFile = false;
    // Its own file's first header was read.
    bool fileHeaderRead = false;

private:
    // The projection-map list follows the environment-map children in child order.
    void LinkProjectionMap(Reflect* map);
    // A new point of this model at `position`, with the next identifier unless `keepId`.
    ControlPoint* NewControlPoint(const Vec3& position, bool keepId);
    // Frees every control-point list of the skeleton and the groups and releases the placed
    // models' modifier tables, so that the points can then go one by one without searching
    // lists that are about to go anyway.
    void ReleasePointLists();
};

// Deletes every spline of the list with its points, and the nodes.
void DeleteSplineList(ListNode*& splines);

// The point with that identifier, or null. A closed spline is not walked past its
// loop-closing point.
ControlPoint* FindCPByID(ListNode* splines, std::uint32_t cpid);

// The model of `path` in `folder` (names compared ignoring case), or the model loaded from the
// file and put under `folder`; null when the user declined to locate the file before, when
// the file is not a model file ("Invalid model file: %1") or when it cannot be loaded.
FigureCache* FindOrLoadModelFile(String& path, VeskObject* folder, bool select);

// The model's points by identifier, for resolving identifiers while a model is read: a table
// indexed by identifier when the identifiers are dense, as files number them, else the points
// sorted by identifier.
class CPIndex {
public:
    void Build(FigureCache& model);
    // Over the points of a spline list that belongs to no model yet.
    void Build(ListNode* splines);
    // The same for a caller that knows how many points there are and their greatest identifier
    // (a reader, of the points it has just made): the table is then filled in one walk over the
    // points instead of two. Any other figures give the same index at the cost of that walk.
    void Build(FigureCache& model, std::size_t countExpected, std::uint32_t greatestExpected);
    // Null when no point has the identifier; the first of several that have it.
    ControlPoint* Find(std::uint32_t cpid) const;
    bool HasDuplicates() const;
    // Keep the index in step with a point made or destroyed after it was built.
    void Insert(ControlPoint* point);
    void Erase(const ControlPoint* point);

private:
    // Turns the table into sorted entries, for an identifier far above the table's end.
    void MakeSparse();

    struct Entry {
        std::uint32_t cpid;
        ControlPoint* point;
    };
    std::vector<Entry, SystemMemoryAllocator<Entry>> entries_;
    // Used instead of the entries when `dense_`.
    std::vector<ControlPoint*, SystemMemoryAllocator<ControlPoint*>> table_;
    bool dense_ = false;
    bool duplicates_ = false;
};
