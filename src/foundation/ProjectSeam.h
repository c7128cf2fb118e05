// What object code asks of the open project and of the project bar. The object model sits below
// the project, so the project code answers these questions through an object it installs at
// start-up; until then no project is open and objects get no tree items.
#pragma once

class String;
class VeskObject;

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
    // The project tree's operations on the object's item (RemoveObjectItem and
    // ReinsertObjectItem of the project bar).
    virtual void RemoveObjectItem(VeskObject& object) = 0;
    virtual void ReinsertObjectItem(VeskObject& object) = 0;
    // The open project's folder; null without a project.
    virtual VeskObject* GetFolder(ProjectFolder which) = 0;
};

// The installed answers, or null.
ProjectSeam* GetProjectSeam();
// Installs `seam` (not owned; must outlive its use); null removes it.
void InstallProjectSeam(ProjectSeam* seam);
// The open project's folder; null without a project or without installed answers.
VeskObject* FindProjectFolder(ProjectFolder which);
