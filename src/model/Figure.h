// A placed model: one instance of a model in a choreography or in a window's private scene,
// with its own pose, its control-point modifier table and its previous-position array.
#pragma once

#include "choreography/ScriptObject.h"
#include "model/CPModifier.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/RenderObject.h"

class DisplayList;
class FigureCache;
class RenderInfo;
class Segment;

// Bits of Figure::figureState. Geometry flagged: the marking passes flagged the moving control
// points and patches of its model. Model changed: its model's bones were edited, so the rest
// matrices are computed again in the next update.
constexpr std::uint32_t kFigureNeedsUpdate = 0x1;
constexpr std::uint32_t kFigureGeometryFlagged = 0x2;
constexpr std::uint32_t kFigureShaded = 0x4;
constexpr std::uint32_t kFigureModelChanged = 0x8;

class Figure : public ScriptObject, public BaseObject {
public:
    // An unplaced figure without a model (the object factory's form).
    Figure();
    // A figure of `model` under `parent` (a scene), named "Shortcut to " and the model's title
    // with " (n)" when that name is taken; registered with the model when `registerIt`. Null
    // when memory runs out.
    static Figure* FigureFromCache(FigureCache* model, VeskObject* parent, bool registerIt);
    // Forgets the model's references to it, releases its modifier table, leaves its scene's
    // figure list, then deletes its bones.
    ~Figure() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 1; }
    int GetTreeImage() const override { return 15; }
    // A double click on a placed model edits its model.
    int GetDefaultCommand() const override { return kCommandEdit; }
    // ---- the project tree and the property panel (FigurePanel.cpp)
    // "Model Properties" with the General, Translate, Scale and Rotate pages; menu 168.
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 4; }
    int GetContextMenuId() const override;
    // The General page's draw-mode icons after the placed object's page setup.
    void InitPropertyPage(int dialogId) override;
    // The General page (210); the others are the placed object's.
    void FillPropertyPanel(int dialogId) override;
    // The placed object's commands first, then the General page's draw modes and render
    // switches.
    int HandleCommand(int id, int notificationCode) override;
    // The figure, its model, or a group, decal, rotoscope or path directly under its model.
    bool IsOrRefersTo(const VeskObject* other) const override;
    int GetType() const override { return kRenderTypeFigure; }
    // Queues each figure of the chain whose box the ray meets; a model with a Boolean Cutter
    // lets the query collect hits from 0.333 before its box.
    void Intersect(const Vec3& origin, const Vec3& direction, RayQuery& query) override;
    // The render part belongs to the figure.
    void Release() override {}

    // ---- the ray-trace hierarchy (render/ray/RayScene.cpp)
    // Finds the patches, makes a bound per patch below its segment, splits large levels and
    // boxes them: 0, or 3 when memory ran out. A model without patches leaves the figure
    // without children.
    std::int16_t BuildRayHierarchy();
    // Drops the subdivisions (but those of "PRM" segments) and recomputes every box for the
    // pose of the frame.
    void UpdateRayBounds();
    // In a final render: finds the model's patches, then builds the hierarchy, or refreshes
    // it when it is built. The per-frame update calls it for every figure it evaluated.
    void FindPatchesAndRayBounds(const RenderInfo& context);
    // Releases the hierarchy below the figure and takes its scene's level with it, which
    // chains the figure; the next final render builds both again.
    void ReleaseRayObjects();
    // Recomputes the model's bounds from the posed bones.
    void UpdateDefinition() override { UpdateModelBounds(); }
    void ReleaseModifiers() override { ReleaseModifierTable(); }
    // The figure's patches through the tessellator (render/FigurePatches.cpp): into the frame
    // buffer or a shadow map in the final passes, into a display list of the view otherwise.
    int Draw(TessellationContext& context, int drawFlag, RenderKind kind) override;
    DisplayList* GetDisplayList() const override { return displayList; }
    // Whether an interactive draw shows the patches shaded: always in a shaded view, never in a
    // wireframe one, otherwise by the figure's own override or by a bone drawn shaded.
    bool UsesShadedDrawing(const RenderInfo& context) const;
    // Every visible stack's point as one pixel, selected ones in their colour, at once: what
    // a view shows first while its drawing can be interrupted.
    void DrawControlPointsQuick(RenderInfo& context);
    // Deletes the display list of the last interactive draw.
    void AfterDraw() override;
    // What every interactive draw of the figure that is not shaded does: the model's patches
    // found and the model bound to this figure.
    void PrepareModelForDrawing();
    // The "FIGURESHORTCUT" section: the name, the model's file as a reference, the display and
    // render switches, then the placed actions.
    bool Save(VeskStream& stream) override;
    // "ShortcutTo" finds or loads the model; a figure whose model cannot be had asks to be
    // dropped, and so does one whose section names no model. The closing header registers the
    // figure with its model.
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;

    // The model's window (model/ModelWindowOpen.cpp).
    CVeskDoc* OpenDocument() override;

    // ---- actions and poses dropped on the placed model in the project tree
    // (choreography/FigureDrops.cpp)
    // 3 for an action, 1 for a pose, 0 for anything else.
    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override;
    // An action is placed on the figure ahead of its choreography action, a pose keyed into
    // the choreography action at the frame bar's time; either grows the scene to its end.
    void Drop(VeskObject* dragged, VeskObject* after, int kind) override;
    // Keys the bones and control points the pose holds into the choreography action (made
    // when the figure has none) at the frame bar's time; nothing else is keyed.
    void ApplyPose(VeskObject* pose);

    FigureCache* GetModel() const;
    // The first Segment of the bone tree, children before the bone, the bone before its
    // following siblings; null when none.
    Segment* GetFirstSegment() const;
    // Fits the model's box round its bones' boxes, each first measured again round its points
    // as this figure places them: an edit moves points without touching any box. Without bones
    // the model keeps the box it has.
    void UpdateModelBounds();
    // Recomputes kFigureShaded from the bones' Shaded flags and the figure's own override.
    void UpdateShadedFlag();
    // Whether the figure or a bone below it is marked moving (FigureDirtyBones.cpp).
    bool HasDirtyBones() const;

    // Grows the modifier table to the model's control-point counter, keeping every entry at
    // its index, and binds the model again. False when memory runs out (the old table stays).
    bool GrowModifierTable();
    // Frees every entry (its point loses CP_MODIFIED) and the table, and clears the table
    // links of the segment definitions.
    void ReleaseModifierTable();

    CPModifierTable modifierTable;
    // One position per control-point serial, owned by the scene, which makes it before it
    // renders; null otherwise.
    Vec3* previousPositions = nullptr;
    std::uint32_t previousPositionCount = 0;
    Figure* nextFigure = nullptr;
    std::uint32_t figureState = 0;
    // The triangles of an interactive draw, from the draw to the walk's after-draw; owned.
    DisplayList* displayList = nullptr;

private:
    Figure(FigureCache* model, VeskObject* parent, bool registerIt);

    // The model the section named, taken only by the closing header: a figure whose section
    // never ends stays without one, so no model that goes later is left named by it.
    FigureCache* modelNamed_ = nullptr;
};

// Marks for update every figure of the scene that holds `bone`'s figure whose bones are out of
// date.
void MarkFiguresWithDirtyBones(const Bone& bone);
