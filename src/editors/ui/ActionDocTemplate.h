// The kind of document that action windows show: made by File New "Action", by opening a ".act"
// file, by an action's Edit and by a project's window records.
#pragma once

#include "framework/MenuResource.h"
#include "modeler/ui/FigureDocTemplate.h"

class ActionCache;
class CActionDoc;
class CFigureView;
class FigureCache;
struct DialogTemplate;

class CActionDocTemplate : public CFigureDocTemplate {
public:
    CActionDocTemplate();

protected:
    CFigureView* MakeView() const override;
    // An action window shows the frame number from its first update.
    void AfterInitialUpdate(CFigureView& view) override;
};

// A new window on the action's document, which is made (its scene built on `model`) and entered
// in the open documents when the action has none; null when no document, scene or window could
// be made (a document made here is then deleted again).
CActionDoc* OpenActionEditorWindow(ActionCache& cache, FigureCache& model);

// What the action editor adds to the shell with the templates: the reader of ACTIONWINDOW
// records, the constraint panel's answers and the settings the Options sheet's Action page
// edits; the second takes them back.
void RegisterActionEditor();
void UnregisterActionEditor();

// The Edit menu of the action and pose windows: Cut, Copy and Paste, then `more`.
MenuItemTemplate ActionEditMenu(MenuTemplate more = {});
// The action window's menu (145) and the tree's menus of the Actions folder (180), action
// caches (181), placed actions (157) and muscle channel folders (270); null for any other id.
const MenuTemplate* FindActionMenuResource(int id);
// The General pages of placed actions (222) and action caches (223); null for any other id.
const DialogTemplate* FindActionDialogResource(int id);
