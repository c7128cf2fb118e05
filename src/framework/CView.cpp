// The base of views.
#include "framework/CView.h"

#include "framework/CDocument.h"
#include "framework/ViewWindow.h"

// Ties a view to its window and document. The view deletes its window when it is destroyed or
// makes a new one, and leaves its document last. Without a window, the client size is 0.
CView::~CView() {
    delete window_;
    if (document_)
        document_->RemoveView(this);
}

void CView::CreateViewWindow(QWidget* parent) {
    delete window_;
    window_ = new ViewWindow(*this, parent);
    OnCreate();
}

QWidget* CView::GetWidget() const {
    return window_;
}

int CView::ClientWidth() const {
    return window_ ? window_->width() : 0;
}

int CView::ClientHeight() const {
    return window_ ? window_->height() : 0;
}

void CView::OnActivateView(bool activate, CView*, CView*) {
    if (activate && window_)
        window_->setFocus(Qt::OtherFocusReason);
}
