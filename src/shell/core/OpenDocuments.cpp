// The list of open documents and the walks over it.
#include "shell/core/OpenDocuments.h"

#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "framework/CDocTemplate.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "platform/ids/AppStringIds.h"
#include "shell/core/CVeskDoc.h"

// Keeps the open documents in a singly linked list threaded through their own nextOpenDocument,
// and walks it to find, redraw or close them. Add links at the head, so after adding A, B and C a
// walk meets C, B, A. A document has just one link, so it must not be added while it is already
// listed. FindOrCreateDocument searches the list before it asks a template for a new document.
void OpenDocumentList::Add(CVeskDoc* document) {
    document->nextOpenDocument = head_;
    head_ = document;
}

void OpenDocumentList::RedrawAllViews() const {
    for (CVeskDoc* document = head_; document; document = document->nextOpenDocument)
        document->RedrawViews();
}

void OpenDocumentList::Remove(CVeskDoc* document) {
    // The walk holds the address of the link that leads to each document, head_ at first, so
    // unlinking the head needs no case of its own.
    for (CVeskDoc** link = &head_; *link; link = &(*link)->nextOpenDocument) {
        if (*link == document) {
            *link = document->nextOpenDocument;
            document->nextOpenDocument = nullptr;
            return;
        }
    }
}

OpenDocumentList& GetOpenDocuments() {
    static OpenDocumentList documents;
    return documents;
}

CVeskDoc* FindDocumentOfObject(const VeskObject* object) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (document->IsDocumentOf(object))
            return document;
    return nullptr;
}

std::vector<CVeskDoc*> DocumentsContaining(const VeskObject* object) {
    std::vector<CVeskDoc*> documents;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (document->ContainsObject(object))
            documents.push_back(document);
    return documents;
}

void CloseDependentDocuments(const VeskObject* object) {
    CVeskDoc* next = nullptr;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document; document = next) {
        // The next document is read before closing, because closing can take this one off the list
        // and Remove clears its link.
        next = document->nextOpenDocument;
        if (document->DependsOnObject(object))
            document->OnCloseDocument();
    }
}

void CloseAllDocuments() {
    CVeskDoc* next = nullptr;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document; document = next) {
        next = document->nextOpenDocument;
        document->OnCloseDocument();
    }
}

bool AnyOpenDocumentHasView() {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        if (document->HasViews())
            return true;
    return false;
}

CVeskDoc* FindOrCreateDocument(VeskObject* object, CDocTemplate& docTemplate, int& created) {
    // Documents edit the shared cache, so a placed object is replaced by it before the search;
    // otherwise an already open document would be missed.
    if (auto* placed = dynamic_cast<ScriptObject*>(object))
        object = placed->cache;
    if (CVeskDoc* document = FindDocumentOfObject(object)) {
        created = 0;
        return document;
    }
    CDocument* made = docTemplate.CreateNewDocument();
    auto* document = dynamic_cast<CVeskDoc*>(made);
    if (!document) {
        // A document of another class is of no use to the caller, so it is closed here instead of
        // being left open. On this path `created` keeps the value the caller gave it.
        if (made)
            made->OnCloseDocument();
        ShowMessageText(LoadStringText(kStringFailedToCreateDocument), kMessageExclamation);
        return nullptr;
    }
    created = 1;
    return document;
}
