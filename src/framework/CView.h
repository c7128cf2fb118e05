// The base of views: the document a view shows and the commands it answers first.
#pragma once

#include "framework/CommandTarget.h"

class CDocument;

class CView : public CommandTarget {
public:
    CView() = default;
    ~CView() override;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return document_; }

private:
    friend class CDocument;
    CDocument* document_ = nullptr;
};
