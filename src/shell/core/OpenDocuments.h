// The list of open documents, newest first, and the walks over it that find the documents, and
// through them the views, that show an object.
#pragma once

#include <vector>

class CDocTemplate;
class CVeskDoc;
class VeskObject;

class OpenDocumentList {
public:
    CVeskDoc* Head() const { return head_; }
    // Links the document at the head.
    void Add(CVeskDoc* document);
    // Unlinks the document when it is in the list; nothing otherwise.
    void Remove(CVeskDoc* document);
    // Every view of every listed document draws again.
    void RedrawAllViews() const;

private:
    CVeskDoc* head_ = nullptr;
};

// The shell's list; the project bar shows it.
OpenDocumentList& GetOpenDocuments();

// The first open document that edits that very object, or null.
CVeskDoc* FindDocumentOfObject(const VeskObject* object);
// Every open document whose FindObject finds the object, in list order.
std::vector<CVeskDoc*> DocumentsContaining(const VeskObject* object);
// Closes every open document that depends on the object.
void CloseDependentDocuments(const VeskObject* object);
// Closes every open document, each once, in list order.
void CloseAllDocuments();
// True when some open document has a view: Close All Windows is enabled then.
bool AnyOpenDocumentHasView();
// The open document that edits the object (a placed object stands for what it places), with
// `created` 0; else a new document of the template without a frame, `created` 1, for the caller
// to set up. Null, with the framework's message, when the template makes none.
CVeskDoc* FindOrCreateDocument(VeskObject* object, CDocTemplate& docTemplate, int& created);
