// The base of documents: the views that show one, its path and title, its commands, and its
// closing.
#pragma once

#include "framework/CommandTarget.h"

#include <string>
#include <vector>

class CDocTemplate;
class CView;

class CDocument : public CommandTarget {
public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    CDocTemplate* GetDocTemplate() const { return template_; }
    const std::vector<CView*>& GetViews() const { return views_; }
    bool HasViews() const { return !views_.empty(); }
    void AddView(CView* view);
    void RemoveView(CView* view);

    const std::string& GetPathName() const { return pathName_; }
    virtual void SetPathName(const std::string& path, bool addToRecentList);
    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // Makes the document's new object (File New); false leaves it to the caller to discard the
    // document.
    virtual bool OnNewDocument();
    // Reads the document from the file; false leaves it to the caller to discard the document.
    virtual bool OnOpenDocument(const std::string& path);
    // Destroys the views and the document itself: nothing of it may be used afterwards.
    virtual void OnCloseDocument();
    // A drag in a window of the document ends where it got to: what a closing document does
    // before it takes anything down.
    void EndViewDrags();

private:
    friend class CDocTemplate;
    CDocTemplate* template_ = nullptr;
    std::vector<CView*> views_;
    std::string pathName_;
    std::string title_;
};
