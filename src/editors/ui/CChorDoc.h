// The document of a choreography window: a choreography of the project, shared with the project
// tree and every other window on it. It never owns the choreography, the placed object it edits
// (its figure) or that object's choreography action (its action); closing it leaves all three.
#pragma once

#include "editors/ui/CActionDoc.h"

class Chor;

class CChorDoc : public CActionDoc {
public:
    // Save (57603) and Save As (57604) act on the choreography.
    CChorDoc();
    // Forgets the figure and the action first, so that no base deletes them.
    ~CChorDoc() override;

    // File New: a new choreography of the current project (a new "Project1" when none is open)
    // with a new camera and a new light. False, nothing linked, when none could be made.
    bool OnNewDocument() override;
    // The project's choreography of the file, else the file loaded into the project; the file
    // heads the recent files. False, nothing linked, when the file gives none (the loader has
    // told the user).
    bool OnOpenDocument(const std::string& path) override;
    // The choreography becomes the scene and the root object; its name the document's path
    // (heading the recent files when asked).
    bool SetChor(Chor* chor, bool addToRecentFiles);
    Chor* GetChor() const;

    VeskObject* GetRootObject() override;
    bool IsDocumentOf(const VeskObject* object) override;
    // The window closes with its choreography.
    bool DependsOnObject(const VeskObject* object) override;
    VeskObject* GetWindowRecordFigure() override { return nullptr; }
    // The edited object's choreography action, made when it has none (at the document's time),
    // which becomes the document's action too. Null without an edited object.
    Action* GetBiasTargetAction() override;

    // The placed object leaves the document's figure (and its action with it) when the document
    // edits it, so that nothing keeps a deleted object.
    void ForgetObject(const VeskObject* object) override;

private:
    void AddChorCommands();
};

// Every open choreography document whose action is `action` forgets it: the choreography action
// is being destroyed.
void ClearChorDocActionRefs(const VeskObject* action);
// Every open choreography document whose figure is the object forgets it.
void ClearChorDocCurrentObject(const VeskObject* object);
