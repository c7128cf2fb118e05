// The kind of document that choreography windows show: made by File New "Choreography", by
// opening a ".cho" file, by a choreography's Edit and by a project's window records.
#pragma once

#include "framework/CDocTemplate.h"
#include "framework/MenuResource.h"

class CChorDoc;
class Chor;

class CChorDocTemplate : public CDocTemplate {
public:
    CChorDocTemplate();
    // Without a path a new choreography, else the choreography file's; in a new window either
    // way. Null, with no document left, when neither the document nor its window could be made.
    CDocument* OpenDocumentFile(const std::string& path) override;
    // A new frame with a new view of the document, shown and given its first update; false
    // (nothing made) when the view has no render context.
    bool OpenFrame(CChorDoc& document);
};

// A new window on the choreography's document, which is made and entered in the open documents
// when the choreography has none; null when no document or window could be made (a document
// made here is then deleted again, the choreography never).
CChorDoc* OpenChorWindow(Chor& chor);

// The choreography window's menu (131); null for any other id.
const MenuTemplate* FindChorMenuResource(int id);
