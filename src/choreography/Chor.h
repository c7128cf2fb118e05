// A scene: the placed objects of a choreography, or the private scene of a model or action
// window. It keeps the list of its placed models and the time it was last evaluated at, and is
// kept inside the project file or in a choreography file of its own.
#pragma once

#include "foundation/VeskObject.h"
#include "render/RenderObject.h"

#include <cstdint>
#include <string>
#include <vector>

class Bone;
class Camera;
class Figure;
class Light;
class NullObject;
class ObjectRegistry;
class ParticleSystem;
class RenderInfo;
class ScriptObject;

// Bit of Chor::chorFlags: a choreography of the project (its placed models get tree items);
// clear in the private scene of a window.
constexpr std::uint32_t kChorOfProject = 0x8;

constexpr std::int32_t kHeaderChor = 900;
constexpr std::int32_t kHeaderEndChor = 901;
constexpr std::int32_t kHeaderChorFile = 902;
constexpr std::int32_t kHeaderEndChorFile = 903;

class Chor : public VeskObject, public BinNode {
public:
    // A choreography of the project: one frame, 30 frames per second.
    Chor();
    // A scene of the project, or (false) the private scene of a window; null when memory runs
    // out.
    static Chor* ChorWithFlag(bool ofProject);
    // Closes the documents that show it, releases its ray-trace level, then deletes every
    // child.
    ~Chor() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return 0; }
    int GetPropertyTitleId() const override;

    // ---- the property panel and the context menu (ChorPanel.cpp)
    // "General" (193: the icon, the length) and "File" (208).
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 2; }
    // Save, Save As, Export, New Model, Camera, Light and Null Object, Import Model and
    // Rotoscope, and the File page's buttons.
    int HandleCommand(int id, int notificationCode) override;
    // "Save" is greyed for an embedded choreography and one with nothing modified.
    void UpdateMenu(ContextMenu& menu) override;
    void FillPropertyPanel(int dialogId) override;
    void DrawPanelItem(int controlId, const OwnerDrawItem* item) override;
    // The windows on the choreography take the new name as their path (not a recent file).
    void SetName(const String& name) override;

    bool IsFileHeader(const Header& header) const override;
    // A choreography with a file of its own is named by its path.
    bool CanRename() const override { return IsEmbedded(); }
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    int GetDefaultCommand() const override;
    // A new window on the choreography's document, made first when none is open.
    CVeskDoc* OpenDocument() override;
    // Writes the choreography as the project file would; its own file is written by Save.
    bool SaveFile() override;
    // Asks for a file name that no other object of the project has as its title (message 279
    // and the dialog again otherwise), takes it as the name and saves. False on Cancel.
    bool SaveFileAs() override;
    // The "CHOR" section. Embedded, the whole choreography; otherwise a reference to its file,
    // which is written again when something in the choreography is modified. False, with the
    // file on disk and the modified marks kept and the user told, when that file cannot be
    // written; the section is complete either way.
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    void ChildLinked(VeskObject* child) override;
    // A placed object that leaves the scene (dropped while read, moved elsewhere) leaves the
    // figure list and stops being current, so that nothing keeps pointing at it.
    void ChildRemoved(VeskObject* child) override;

    // Reads a whole choreography file (its "CHORFILE" section) into this choreography, whose
    // name is the file's path. False when the file is cut short or fails; the caller then
    // drops the choreography.
    bool ReadChorFile(VeskStream& stream);
    // After a choreography file was imported, before it joins the project tree.
    void AfterLoad() {}

    // A new model in the project's Objects folder and a figure of it placed here, its tree item
    // selected; the first view of a window on the choreography enters Modeling mode on it. Null
    // when either cannot be made.
    Figure* NewModel();
    // A model chosen in the model file dialog, placed here; null on Cancel or failure.
    Figure* ImportModel();

    // ---- drops from the project tree (ChorDrops.cpp)
    // 3 for a model, camera, light or null-object definition; 2 for a placed one while Ctrl is
    // held; 0 for anything else.
    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override;
    // A definition becomes a new shortcut here at its default position: a figure is selected
    // in the tree, a camera, light or null object redraws the scene's windows. A placed
    // object is left to the tree.
    void Drop(VeskObject* dragged, VeskObject* after, int kind) override;
    // A new shortcut here of the definition (a model, camera, light or null-object
    // definition), named "Shortcut to " and its name, registered, in the tree and unselected;
    // the scene is marked modified. Null for any other object or when memory runs out.
    ScriptObject* PlaceShortcut(VeskObject* definition);

    // Placing new cameras, lights and null objects (ChorLists.cpp): a new definition in the
    // project's Objects folder ("Camera", "Light" or "Null" and the first free number) and a
    // shortcut of it placed here and registered. Null when either cannot be made.
    Camera* NewCamera();
    Light* NewLight();
    NullObject* NewNullObject();

    // The head of the light list, or the program's default light when the scene has none.
    Light* GetFirstLightOrDefault();
    // Pushes the camera or light at the head of its list here, leaving any list it was in.
    void ListCamera(Camera* camera);
    void ListLight(Light* light);
    // Takes the camera or light out of the list here, if it is there.
    void UnlistCamera(Camera* camera);
    void UnlistLight(Light* light);

    // When a light of the scene is marked moving: every bone of every placed figure is marked
    // lit by a moving light, and moving too when it is drawn shaded. True when a light moves.
    bool MarkBonesLitByMovingLights();

    // Grows the frame count to `frame` when it is shorter and sets the frame bar's scrub
    // range to the new length. True when it grew.
    bool ExtendFrames(float frame);

    // The first placed object named `name` (ignoring case) among the scene's placed objects
    // and those carried in their bone trees, depth first; null when none.
    ScriptObject* FindObjectByName(const String& name) const;

    // Widens min and max by the box of every placed object in the context's view space; a
    // figure first binds its model and brings the model's box up to date. A box with a
    // coordinate that is not a finite number is left out (render/interactive/DepthRange.cpp).
    void AccumulateBounds(const RenderInfo& context, Vec3& min, Vec3& max);

    // ---- the scene at a frame (ChorUpdate.cpp)
    // At a time other than the last evaluated one, or after a key changed: each placed
    // object's active actions recomputed (and bound again when that changed anything) and given
    // the time, which is kept as the last evaluated time.
    void SetTime(float time);
    // Whether the scene was last evaluated at `time` and no key changed anywhere since: the
    // same action is keyed through the figures of other windows.
    bool IsEvaluatedAt(float time) const;
    // Records an evaluation at `time`.
    void NoteEvaluatedAt(float time);
    // Marks what moves with `moved` for the renderer: the bones it drives through their
    // hierarchy and constraints, the placed objects sharing a model, and on the figures that
    // move, their moving control points and the patches next to them. With `withLights` a
    // point also counts as moving when a moving light shines on its bone.
    void MarkMovingObjects(Bone* moved, bool withLights = false);
    // A previous-position buffer for every placed model, one position per control point of its
    // model. False when one cannot be had; then no figure keeps one.
    bool AllocateFigureBuffers();
    void ReleaseFigureBuffers();

    // ---- the ray-trace scene (render/ray/RayScene.cpp)
    // The render part belongs to the scene.
    void Release() override {}
    // Rebuilds the scene's level of the ray-trace hierarchy over its figures' parts: 0, or 3
    // when memory ran out.
    std::int16_t BuildRayScene();
    // Releases the level above the figures' parts; the figures' own hierarchies stay.
    void ReleaseRayLevel();
    // Some figure of the scene's level belongs to a model with a Boolean Cutter segment.
    bool rayHoldsCutter = false;
    // Particle systems (render/ray/ParticleSystems.cpp): one joins the end of the root chain that
    // starts at the scene's render part, and leaves it (left alone when not in it).
    void AddParticleSystem(ParticleSystem* system);
    void RemoveParticleSystem(ParticleSystem* system);
    // Frees the systems made for the figure; they name its patch bounds.
    void RemoveParticleSystemsOf(const Figure* figure);
    // Owned, in the order they were made.
    ParticleSystem* firstParticleSystem = nullptr;

    float secondsPerFrame = 1.0f / 30;
    Light* firstLight = nullptr;
    Figure* firstFigure = nullptr;
    // 0 forces the next evaluation.
    float lastEvaluatedTime = 0;
    // ChannelEditCount at that evaluation.
    std::uint32_t lastEvaluatedEdits = 0;
    float frameCount = 1.0f;
    ScriptObject* currentObject = nullptr;
    // The render context the scene was last drawn through; a draw through another one
    // recomputes every bone's view matrices.
    const RenderInfo* lastDrawnContext = nullptr;
    Camera* firstCamera = nullptr;
    std::uint32_t chorFlags = kChorOfProject;
    // The "Name" of the section as written, before it was taken as a file reference.
    String nameAsRead;
    // The sections of placed objects left out when the scene was read (their definitions are
    // another project's), as the file held them: a save writes them back in their place.
    void KeepDroppedSection(const VeskObject& child, std::string section) override;
    // A model's own section inside the scene's (models are placed through shortcuts to the
    // project's): not read as a model, whose copy here would belong to nothing, but kept as the
    // file held it from the line after its header, nested model sections included, and written
    // back. The stream is left after its closing header; at the stream's end when it has none.
    void KeepModelSection(VeskStream& stream);

private:
    // Lists the cameras and lights in the bones of a placed object linked here; unlists those
    // of one that leaves.
    void ListObjectsOf(VeskObject* placed);
    void UnlistObjectsOf(const VeskObject* placed);
    // After an object was placed here: the scene is evaluated again (the new object has no
    // pose yet at the time the scene was last evaluated at) and its windows drawn again.
    void ShowNewObject();

    bool readingOwnFile_ = false;
};

// The headers that make choreographies and the models placed in them.
void RegisterChorKinds(ObjectRegistry& registry);
