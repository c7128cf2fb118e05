// The base of every document of the program: the object it edits, the scene its views render,
// its link in the list of open documents, and the commands every document window shares.
#pragma once

#include "framework/CDocument.h"

#include <string>

class Bone;
class CDocTemplate;
class VeskObject;
enum class RenderKind;

// The frame a typed frame number asks for: its leading signed whole number, 1 for anything
// below 1 or no number at all.
int TypedFrameNumber(const std::string& text);

class CVeskDoc : public CDocument {
public:
    CVeskDoc();

    // Makes the object the current object of the current project.
    void SelectObject(VeskObject* object);
    virtual VeskObject* GetRootObject() { return rootObject; }
    // The document's object that is or stands for the key; null when there is none.
    virtual VeskObject* FindObject(const VeskObject* key);
    // Whether FindObject finds anything for the key.
    // Besides its root's tree, a document holds the objects of its own scene: the figure that
    // its views show and pose, with its bones.
    virtual bool ContainsObject(const VeskObject* key);
    // True when this document is the editor of that very object.
    virtual bool IsDocumentOf(const VeskObject*) { return false; }
    // True when the document must close together with the object.
    virtual bool DependsOnObject(const VeskObject*) { return false; }
    // The object is being destroyed: the document lets go of it without touching it.
    virtual void ForgetObject(const VeskObject*) {}
    virtual void SetTime(float) {}
    // An action document keys the pose its model clears with into its action; the other
    // documents have no action to key.
    virtual void KeyPoseToClearWith() {}
    // The objects a project file's record of this document's windows names: the object the
    // window edits (Name) and, for an action window, the model it is shown on (FigureName).
    // The editors answer for their documents.
    virtual VeskObject* GetWindowRecordObject() { return rootObject; }
    virtual VeskObject* GetWindowRecordFigure() { return nullptr; }

    // Every view of ours draws now, whole, clearing whatever was drawn over it since it was
    // last drawn whole; then its manipulators refresh.
    void RedrawViews();
    // Every view whose view mode is `viewMode` draws.
    void RedrawViewsInMode(int viewMode);
    // The render contexts of the views in view mode `viewMode` (0: of every view) render with
    // the arguments, without presenting.
    void RenderViews(Bone* start, int drawFlag, RenderKind kind, int viewMode);
    // The stride guide of the scene's first figure's action over every view, widening each
    // view's dirty rectangle; `flag` is handed to the guide.
    void DrawStrideGuides(int flag);

    // Leaves the list of open documents, then closes.
    void OnCloseDocument() override;
    // The workbook's tabs show the new name at once; when asked, it heads the recent files.
    void SetPathName(const std::string& path, bool addToRecentList) override;

    CVeskDoc* nextOpenDocument = nullptr;
    VeskObject* rootObject = nullptr;
    VeskObject* scene = nullptr;
    void* reserved = nullptr;
};
