// A placed object of a scene: a shortcut to a stored definition, with its own bone instances
// built from the definition's bone tree. It is the root bone of that tree.
#pragma once

#include "model/Bone.h"

class ActionCache;
class Chor;
class ChorAction;
class DopeSheet;
class ObjectCache;

// Bits of ScriptObject::scriptFlags.
constexpr std::uint32_t kScriptOverridesDrawing = 0x1;
constexpr std::uint32_t kScriptDrawModeMask = 0x6;
constexpr std::uint32_t kScriptWireframe = 0x8;
constexpr std::uint32_t kScriptShaded = 0x10;
constexpr std::uint32_t kScriptCurrent = 0x20;

// Bits of ScriptObject::sceneMarks. Document figure: the figure that a model or action window
// shows, whose bones stay at rest unless the update animates. Shared model: another placed
// object of the scene uses the same definition.
constexpr std::uint32_t kScriptDocumentFigure = 0x1;
constexpr std::uint32_t kScriptSharedModel = 0x2;

class ScriptObject : public Bone {
public:
    // The object factory's form: its own owner, nothing else set until its section is read.
    ScriptObject();
    // A shortcut to `cache`, appended quietly under `parent` (when given) and, with
    // `registerIt`, registered with the definition.
    ScriptObject(ObjectCache* cache, VeskObject* parent, bool registerIt);
    // Leaves the chain solver, unlinks the object from its definition's instance list and from
    // its scene's current object, then deletes its children.
    ~ScriptObject() override;

    // Becomes its scene's current object, taking the current flag from the one before; both
    // are evaluated again and the scene's views redrawn. In a scene shown in a document the
    // object joins its channel's users.
    void Select() override;
    // Leaves its channel's users; the current flag stays until another object is selected.
    void Deselect() override;
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;
    bool CanBeModified() const override { return true; }
    // Its section names the definition: a renamed definition marks the object modified.
    void ObjectRenamed(const RenameNews& news) override;

    // ---- the property panel (ScriptObjectPanel.cpp)
    // The channel's pages; without a channel the Translate page shows the bone's translation.
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The draw-mode boxes 1361 and 1362 and Jump (32976) are the object's own; any other id
    // keys the object at the current frame (its channel made when missing) and goes to the
    // channel. 0 for those, as for the choreography window's action commands.
    int HandleCommand(int id, int notificationCode) override;
    // The next placed object of the scene after this one, else the first (this one when it is
    // alone); other children are passed over as by every walk over the placed objects.
    ScriptObject* NextObjectWrapped();
    // The last placed object before this one, else the last from this one on.
    ScriptObject* PreviousObjectWrapped();
    Bone* FirstChildBone() const override { return firstBone; }
    // Yaw about y, then pitch about x, turn +z onto the orient vector; then the roll about z.
    void ComputeLocalMatrix(Matrix34& output, bool withRoll) const override;

    // Drops the per-control-point modifiers of the object; only placed models have any.
    virtual void ReleaseModifiers() {}

    // Builds the bone instances (when the object has a parent), pushes the object on the
    // definition's instance list and marks its pose for evaluation.
    void RegisterWithCache();
    // One instance per child definition, recursively, appended under this object.
    void BuildChildrenFromCache();
    // Deletes the bone instances with everything below them; other children stay.
    void DeleteBones();
    // Deletes the bone instances, builds them again from the definition and binds the
    // actions to the new bones.
    void RebuildHierarchy();
    // The rest matrices of this object and every bone below it.
    void UpdateTransforms();
    // The scene that holds the object, or null.
    Chor* GetChor() const;

    // ---- kinematic chains (ChainBones.cpp)
    // Registers every bone in a chain with the solver again: each Chained bone continues the
    // chain of its parent, any other bone roots the chains of its Chained descendants. 1, or 0
    // when memory ran out for some bone (the others are registered).
    int PrepareKinematicChains();
    // Takes every particle and link of the object's bones out of the solver.
    void RemoveFromSolver();

    // ---- walks over the placed objects among an object's children, passing over the others
    static ScriptObject* FirstChildObject(const VeskObject* object);
    static ScriptObject* NextSiblingObject(const VeskObject* object);

    // ---- actions (ScriptObjectActionBinding.cpp)
    // Links the action under `owner` ahead of its choreography action and marks the owner
    // modified.
    static void InsertAction(ScriptObject* owner, Action* action);
    // Gives every bone named like a skeletal channel of the action's cache that channel and
    // the action, sets the action's translation scale and makes it the bound action.
    void BindActionChannels(Action* action);
    // The muscle-channel part of BindActionChannels (ScriptObjectMuscleBinding.cpp): each
    // channel's control point (the head of its stack when the channel moves its position) plays
    // the channel through its muscle modifier. Only placed models have control points.
    void BindMuscleChannels(Action* action);
    // Binds `firstSheet` and every dope sheet after it among its siblings: the bones that the
    // poses of their entries name are keyed at frame 1 with the pose values, entry by entry in
    // Frame order, and the control points that the poses animate follow the sheet through
    // their muscle frame modifiers. The first sheet becomes the bound action.
    void BindDopeSheet(DopeSheet* firstSheet);
    // Clears the channel and action of the object and every bone below it.
    void UnbindActions();
    // Binds every active action again, in order (a later action wins a bone), then the rest
    // matrices.
    void RebindActions();
    // The object's choreography action, made when it has none (spanning the chor); the one made
    // becomes the object's current and bound action. Null when none could be made.
    ChorAction* GetOrMakeChorAction();
    // UpdateActive for every action; true when any changed.
    bool UpdateActiveActions(float frame);
    // Gives every active action the scene time.
    void SetActionTimes(float time);
    // After one of its actions went away: the actions active at the frame bar's time are bound
    // again and given that time.
    void RebindAfterActionRemoved();

    // ---- the context menu's actions (ScriptObjectActions.cpp)
    // A new action of the project's Actions folder placed on the object, which is drawn again
    // unbound: the new action's cache, null when none could be made.
    ActionCache* InsertNewAction();
    // An action file chosen in the open dialog placed on the object, its tree item selected; the
    // scene grows to the action's end. Null on Cancel or when the file gives no action.
    Action* ImportAction();
    // A dope-sheet file chosen in the open dialog placed on the object; the scene grows to its
    // last entry. Null on Cancel or when the file gives no dope sheet.
    DopeSheet* ImportDopeSheet();

    ObjectCache* cache = nullptr;
    Bone* firstBone = nullptr;
    Action* firstAction = nullptr;
    // The action last bound to the bones.
    Action* boundAction = nullptr;
    ChorAction* firstChorAction = nullptr;
    std::uint32_t scriptFlags = 0;
    std::uint32_t sceneMarks = 0;
};

// Calls `visit` for the object itself and every bone below it (not its following siblings).
template <class Visit> void ForEachBoneOfObject(ScriptObject& object, Visit visit) {
    visit(static_cast<Bone*>(&object));
    ForEachBoneInTree(object.FirstChildBone(), visit);
}

// The translation scale of the action on the object: the scale bone's size over the cache's
// scale standard when the cache scales its action, else 1.
float ComputeActionScale(const Action* action, ScriptObject* object);
// The root, or the first bone below it depth first, named `name` (ignoring case).
Bone* FindScriptObjectByName(Bone* root, const String& name);
// The placed object a rename's news is of, or null.
const ScriptObject* RenamedPlacedObject(const RenameNews& news);
// The same walk, comparing `name` with the file-name part of each name.
Bone* FindBoneByName(Bone* root, const String& name);

// The instance made for a child definition: a Segment for a segment definition; a camera,
// light or null object for theirs (cameras and lights also join the lists of `chor`); null for
// any other definition.
Bone* CreateShortcutFromCache(BoneCache* definition, Chor* chor);
// The camera, light or null-object part of CreateShortcutFromCache (PlacedBoneShortcuts.cpp).
Bone* CreatePlacedBoneShortcut(BoneCache* definition, Chor* chor);
// Instances of the child definitions of `definition` under `object`, recursively.
void CreateShortcutChildren(BoneCache* definition, Bone* object, ScriptObject* owner);
