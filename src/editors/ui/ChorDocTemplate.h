// The kind of document that choreography windows show: made by File New "Choreography", by
// opening a ".cho" file, by a choreography's Edit and by a project's window records.
#pragma once

#include "framework/MenuResource.h"
#include "modeler/ui/FigureDocTemplate.h"

class CChorDoc;
class CFigureView;
class Chor;

class CChorDocTemplate : public CFigureDocTemplate {
public:
    CChorDocTemplate();

protected:
    CFigureView* MakeView() const override;
    // A choreography window shows the frame number and fills the Tools bar for its mode.
    void AfterInitialUpdate(CFigureView& view) override;
};

// A new window on the choreography's document, which is made and entered in the open documents
// when the choreography has none; null when no document or window could be made (a document
// made here is then deleted again, the choreography never).
CChorDoc* OpenChorWindow(Chor& chor);

// What the choreography editor adds to the shell with the templates: the reader of CHORWINDOW
// records and the Options sheet's Choreography page; the second takes them back.
void RegisterChorEditor();
void UnregisterChorEditor();

// The choreography window's menu (131) and a choreography's context menu (169); null for any
// other id.
const MenuTemplate* FindChorMenuResource(int id);
// A choreography's General page (193); null for any other id.
struct DialogTemplate;
const DialogTemplate* FindChorDialogResource(int id);
