// The base of documents.
#include "framework/CDocument.h"

#include "framework/CDocTemplate.h"
#include "framework/CView.h"
#include "framework/ViewWindow.h"

#include <algorithm>

CDocument::~CDocument() {
    for (CView* view : views_)
        view->document_ = nullptr;
}

void CDocument::AddView(CView* view) {
    if (view->document_)
        view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
}

void CDocument::RemoveView(CView* view) {
    auto found = std::find(views_.begin(), views_.end(), view);
    if (found == views_.end())
        return;
    views_.erase(found);
    view->document_ = nullptr;
}

void CDocument::SetPathName(const std::string& path, bool) {
    pathName_ = path;
    const std::size_t slash = path.find_last_of("/\\");
    title_ = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool CDocument::OnNewDocument() {
    return true;
}

bool CDocument::OnOpenDocument(const std::string&) {
    return true;
}

void CDocument::EndViewDrags() {
    // A release may close views of its own; the list is walked as it is then.
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (ViewWindow* window = views_[i]->GetViewWindow())
            window->EndDrag();
}

void CDocument::OnCloseDocument() {
    // Views go with their document; a view deleting itself unlinks itself first.
    while (!views_.empty())
        delete views_.back();
    if (template_)
        template_->RemoveDocument(this);
    delete this;
}
