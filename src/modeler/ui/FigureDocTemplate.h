// The kind of document that model windows show: made by File New "Model", by opening a ".mdl"
// file, by a model's Edit and by a project's window records. The windows of documents derived
// from the model's (the action windows) are made the same way, by templates derived from this.
#pragma once

#include "framework/CDocTemplate.h"

#include <cstdint>
#include <functional>

class CFigureDoc;
class CFigureView;
class FigureCache;
class Project;
class VeskObject;

class CFigureDocTemplate : public CDocTemplate {
public:
    CFigureDocTemplate();
    // Without a path a new document, else the file's; in a new window either way. A file whose
    // object is open already brings that document's window up. Null, with no document left,
    // when neither the document nor its window could be made.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // A new frame with a new view of the document, shown and given its first update; false
    // (nothing made) when the view has no render context.
    bool OpenFrame(CFigureDoc& document);

protected:
    // The project folder whose objects the files of these documents become; without one, every
    // opened file gets a document of its own.
    using FolderOfProject = std::function<const VeskObject*(const Project&)>;
    CFigureDocTemplate(int resourceId, DocumentFactory makeDocument, FolderOfProject folder,
                       int objectTypeId);
    virtual CFigureView* MakeView() const;
    // What a new view does after its first update.
    virtual void AfterInitialUpdate(CFigureView&) {}

private:
    // The open document of the project's object of that file, found as the file's open finds it.
    CFigureDoc* OpenDocumentOfFile(const std::string& path) const;

    FolderOfProject folder_;
    int objectTypeId_;
};

// A new window on the object's document, which is made, given its scene by `buildScene` and
// entered in the open documents when the object has none; null when no document, scene or
// window could be made (a document made here is then deleted again).
CFigureDoc* OpenWindowOnObject(CFigureDocTemplate* figureTemplate, VeskObject& object,
                               const std::function<bool(CFigureDoc&)>& buildScene);
// The model's window, as above.
CFigureDoc* OpenFigureWindow(FigureCache& model);

// What the model editor adds to the shell with the templates: the reader of FIGUREWINDOW
// records and the Options sheet's Modeling page; the second takes both back.
void RegisterModelEditor();
void UnregisterModelEditor();
