// The base of views.
#include "framework/CView.h"

#include "framework/CDocument.h"

CView::~CView() {
    if (document_)
        document_->RemoveView(this);
}
