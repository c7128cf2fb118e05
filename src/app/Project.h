// The project: the root of the object tree. It holds the three folders of definitions
// (Materials, Objects, Actions), the choreographies, the current object, and the files that the
// user declined to locate while the project is open.
#pragma once

#include "foundation/VeskObject.h"

#include <array>
#include <vector>

class BoneCache;
class Chor;
class ContextMenu;
class GroupObject;
class ScriptObject;
class ObjectCacheContainer;
class ActionCacheContainer;
class MaterialCacheContainer;
class ObjectRegistry;

constexpr std::int32_t kHeaderProject = 1350;
constexpr std::int32_t kHeaderEndProject = 1351;
constexpr std::int32_t kHeaderWindowPlacements = 1352;
constexpr std::int32_t kHeaderEndWindowPlacements = 1353;

class Project : public VeskObject {
public:
    static constexpr int kTypeId = 27;

    // An empty project: its folders made and linked in the order Materials, Objects, Actions,
    // and Embedded cleared. The caller names it and makes it current. When a folder cannot be
    // made the project holds none of them (HasFolders answers false).
    Project();
    // Deletes the whole tree; a current project stops being current.
    ~Project() override;

    // Projects come from the scene-object entry of the general pool.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return kTypeId; }
    int GetPropertyTitleId() const override;
    bool IsFileHeader(const Header& header) const override;
    void SetName(const String& name) override;
    bool CanRename() const override { return false; }
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    // The commands of the project's context menu: Save, Save As..., New Choreography (opened
    // in its window), Import Choreography, Close and Revert. Answers 1 when the id was one of
    // them. After Close or Revert the project may be gone.
    int HandleCommand(int id, int notificationCode) override;
    // Greys Revert and Save unless the project has a file and something in it is modified.
    void UpdateMenu(ContextMenu& menu) override;
    // The project shows no values: the panel only paints again, when it shows that page or
    // every page is asked for (-1).
    void FillPropertyPanel(int dialogId) override;
    // Writes the project file under the project's name; without HasFile, SaveFileAs. False when
    // the file cannot be written (the file on disk and the modified marks are then kept).
    bool SaveFile() override;
    // Asks for a file name, takes it as the project's name and saves; a saved path goes first
    // in the recent-project list.
    bool SaveFileAs() override;
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // Marks the project itself changed (its name, a child added or gone, an object's new file):
    // only saving the project file clears that. A change of an object it holds marks the
    // project too, without this.
    void SetModified() override;
    void ClearModified() override;
    // After an object was saved to a file of its own: when nothing of the project remains
    // changed and the project itself was not, the project's mark goes, since its file holds
    // nothing new.
    void ForgetChangesSavedElsewhere();

    bool HasFolders() const { return objects_ && actions_ && materials_; }
    ObjectCacheContainer* GetObjectsFolder() const { return objects_; }
    ActionCacheContainer* GetActionsFolder() const { return actions_; }
    MaterialCacheContainer* GetMaterialsFolder() const { return materials_; }
    // Links back, after the folders the file listed, every folder that a project file did not
    // list, so that what is made in it later is shown and saved.
    void RelinkUnlistedFolders();

    // The object the tree has selected and the property panel shows; not owned.
    VeskObject* GetCurrentObject() const { return currentObject_; }
    void SetCurrentObject(VeskObject* object) { currentObject_ = object; }
    // The current object when it is a constraint with one or two targets, or a path
    // constraint; null otherwise.
    VeskObject* GetCurrentOneTargetConstraint() const;
    VeskObject* GetCurrentPathConstraint() const;
    // The current object when it is a group (of points) or a placed object of a
    // choreography; null otherwise.
    GroupObject* GetCurrentGroup() const;
    ScriptObject* GetCurrentScriptObject() const;
    // The current object when it is a bone definition (not a model), else the definition of the
    // first bone that shows the current skeletal channel; null otherwise.
    BoneCache* GetCurrentBoneCache() const;
    // Clears the current object (its Selected flag, its Deselect), the panel's object and the
    // tree's selection; with refresh the panel shows that nothing is selected.
    void DeselectCurrentObject(bool refresh);

    // A new embedded choreography "Choreography<n>" (the first n no child of the project has
    // as its title) with its tree item (selected when asked), a new camera at (0, 150, 600)
    // turned back towards the origin and a new light at (200, 200, 600), both keyed at frame 1.
    // Null when memory runs out.
    Chor* NewChoreography(bool select);
    // Imports the choreography file at `path` as a choreography of its own file, appended to
    // the project and put into the tree, selected. Null, with the project as it was, when the
    // file is not a choreography file ("Invalid choreography file: %1"), cannot be read or is
    // not read whole.
    Chor* LoadChoreographyFile(const String& path);
    // "Import Choreography": the open dialog for choreography files, then the chosen file.
    void ImportChoreography();
    // "&Revert": asked "%1 has been modified.  Abandon changes?" and answered Yes, the project
    // is deleted and opened again from its file; after that it is gone (the current project is
    // the reopened one, or none when the file cannot be read).
    void Revert();
    // Asks about unsaved changes (CanDelete), records the project's name as "Last Project" of
    // "General" and deletes the project. False, with nothing changed, when the user refused;
    // after true the project no longer exists.
    bool Close();

    // The first placed object of that name in the project's choreographies, in child order.
    ScriptObject* FindChorObjectByName(const String& name) const;

    // True when the user declined to locate `name` in this project (compared ignoring case).
    bool IsFileListed(const String& name) const;
    // Adds a declined name at the head of the list.
    void AddListedFile(const String& name);
    void ClearListedFiles() { listedFiles_.clear(); }

    // The "WINDOWPLACEMENTS" section: a record of each open document window whose kind an
    // editor registered (app/WindowRecords.h), bottom window first; nothing at all when the
    // main frame has no document window.
    void SaveWindowPlacements(VeskStream& stream);
    // Reads the section after its header: each record goes to the reader registered for its
    // header, which reopens the window; at the section's end every view draws again.
    void LoadWindowPlacements(VeskStream& stream);
    // While window placements are restored, views opened meanwhile take their angle, zoom and
    // pan from them instead of setting up their own.
    bool IsRestoringWindows() const { return restoringWindows_; }
    void SetRestoringWindows(bool on) { restoringWindows_ = on; }
    // One "MATERIALWINDOW" record, read up to its "ENDWINDOW": the material that its Name
    // names opens in a new window, whose view takes the record's other fields. A record naming
    // no material of the project opens nothing; its other lines are passed over. Answers as a
    // window record reader does (the header that cut the record short, else 0).
    std::int32_t ReadMaterialWindow(VeskStream& stream);
    // One FIGUREWINDOW record: the model of the "Objects" folder that its Name names opens in a
    // new window (a second one when its document is open), whose view takes the record's other
    // fields. A record naming no model of the project, or cut before its Name, opens nothing
    // and says nothing. Answers as ReadMaterialWindow does.
    std::int32_t ReopenFigureWindows(VeskStream& stream);

private:
    // The folders in the order the project links them: Materials, Objects, Actions.
    std::array<VeskObject*, 3> Folders() const;

    ObjectCacheContainer* objects_ = nullptr;
    ActionCacheContainer* actions_ = nullptr;
    MaterialCacheContainer* materials_ = nullptr;
    VeskObject* currentObject_ = nullptr;
    std::vector<String> listedFiles_; // newest first
    bool restoringWindows_ = false;
    bool changedItself_ = false;
};

// The open project, or null when none is open. The caller keeps ownership.
Project* GetCurrentProject();
void SetCurrentProject(Project* project);

// A new project named `name`, made current, with the project tree rebuilt; null (and the
// current project unchanged) when the project or its folders cannot be made.
Project* CreateProject(const String& name);

// The open project, or a new one named "Project1" for a document that needs one; `made` (when
// given) tells which. Null when none could be made.
Project* CurrentOrNewProject(bool* made = nullptr);

// Clears the marks of change that objects joining the project's folders set on the folders and
// the project, where no child holds a change of its own: opening files is no edit.
void ClearJoiningMarks(Project& project);

// Replaces the current project (deleted first, nothing asked) by the project read from the file
// at `path`. False, with no project open, when the file is not a project file ("Invalid project
// file: %1"), cannot be read, or fails to load.
bool OpenProjectFile(const String& path);

// The project's folder headers: "OBJECTS", "ACTIONS" and "MATERIALS" read by a project give its
// own folders; read by any other object they make nothing, and the section is skipped.
void RegisterProjectFolders(ObjectRegistry& registry);
