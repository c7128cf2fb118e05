// What object code asks of the open project. The object model sits below the project, so the
// project code answers these questions through an object it installs at start-up; until then
// no project is open and objects get no tree items.
#pragma once

class String;
class VeskObject;
class GroupObject;  // a group of a model's points (model/GroupObject.h); only passed along
class ScriptObject; // an object placed in a choreography (choreography/ScriptObject.h)

// The open project's folders of definitions.
enum class ProjectFolder { Objects, Actions, Materials };

class ProjectSeam {
public:
    virtual ~ProjectSeam() = default;
    // True when a project is open and the user declined to locate `name` in it.
    virtual bool IsFileListed(const String& name) = 0;
    // Adds a declined name at the head of the open project's list; nothing without a project.
    virtual void AddListedFile(const String& name) = 0;
    // Marks the open project modified; nothing without a project.
    virtual void MarkProjectModified() = 0;
    // The open project's DeselectCurrentObject; nothing without a project.
    virtual void DeselectCurrentObject(bool refresh) = 0;
    // The open project's folder; null without a project.
    virtual VeskObject* GetFolder(ProjectFolder which) = 0;
    // The open project itself, the root of the tree (its children are its folders and its
    // choreographies); null without a project.
    virtual VeskObject* GetProjectObject() = 0;
    // The object the tree has selected and the property panel shows; null without a project.
    virtual VeskObject* GetCurrentObject() = 0;
    // Nothing without a project.
    virtual void SetCurrentObject(VeskObject* object) = 0;
    // The current object when it is a group of points or a placed object; null otherwise.
    virtual GroupObject* GetCurrentGroup() = 0;
    // The first placed object of that name in the open project's choreographies, in child
    // order; null without a project.
    virtual ScriptObject* FindPlacedObject(const String& name) = 0;
    // Writes the open project's file (Save As when it has none yet); false without a project or
    // when the file could not be written.
    virtual bool SaveProject() = 0;
};

// The installed answers, or null.
ProjectSeam* GetProjectSeam();
// Installs `seam` (not owned; must outlive its use); null removes it.
void InstallProjectSeam(ProjectSeam* seam);
// The open project's folder; null without a project or without installed answers.
VeskObject* FindProjectFolder(ProjectFolder which);
// The open project; null without a project or without installed answers.
VeskObject* OpenProjectObject();
