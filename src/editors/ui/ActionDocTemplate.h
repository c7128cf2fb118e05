// The kind of document that action windows show: made by File New "Action", by opening a ".act"
// file, by an action's Edit and by a project's window records.
#pragma once

#include "framework/CDocTemplate.h"
#include "framework/MenuResource.h"

class ActionCache;
class CActionDoc;
class FigureCache;

class CActionDocTemplate : public CDocTemplate {
public:
    CActionDocTemplate();
    // Without a path a new action, else the action file's; in a new window either way. A file
    // whose action is open already brings that document's window up. Null, with no document
    // left, when neither the document nor its window could be made.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // A new frame with a new view of the document, shown and given its first update; false
    // (nothing made) when the view has no render context.
    bool OpenFrame(CActionDoc& document);
};

// A new window on the action's document, which is made (its scene built on `model`) and entered
// in the open documents when the action has none; null when no document, scene or window could
// be made (a document made here is then deleted again).
CActionDoc* OpenActionEditorWindow(ActionCache& cache, FigureCache& model);

// What the action editor adds to the shell with the templates: the reader of ACTIONWINDOW
// records; the second takes it back.
void RegisterActionEditor();
void UnregisterActionEditor();

// The action window's menu (145); null for any other id.
const MenuTemplate* FindActionMenuResource(int id);
