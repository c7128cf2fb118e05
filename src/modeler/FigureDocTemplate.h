// The kind of document that model windows show: made by File New "Model", by opening a ".mdl"
// file, by a model's Edit and by a project's window records.
#pragma once

#include "framework/CDocTemplate.h"

class CFigureDoc;
class FigureCache;

class CFigureDocTemplate : public CDocTemplate {
public:
    CFigureDocTemplate();
    // Without a path a new model, else the model file's; in a new window either way. A file
    // whose document is open already brings that document's window up. Null, with no document
    // left, when neither the document nor its window could be made.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // A new frame with a new view of the document, shown and given its first update; false
    // (nothing made) when the view has no render context.
    bool OpenFrame(CFigureDoc& document);
};

// A new window on the model's document, which is made, given its scene and entered in the open
// documents when the model has none; null when no document, scene or window could be made (a
// document made here is then deleted again).
CFigureDoc* OpenFigureWindow(FigureCache& model);

// What the model editor adds to the shell with the templates: the reader of FIGUREWINDOW
// records and the Options sheet's Modeling page; the second takes both back.
void RegisterModelEditor();
void UnregisterModelEditor();
