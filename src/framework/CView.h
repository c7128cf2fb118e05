// The base of views: the document a view shows, its window, and the commands it answers first.
#pragma once

#include "framework/CommandTarget.h"

class CDocument;
class DisplayWindow;
class QWidget;
class ViewWindow;

class CView : public CommandTarget {
public:
    CView() = default;
    ~CView() override;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    CDocument* GetDocument() const { return document_; }

    // Makes the view's window, at size 0, under `parent` (none: a top-level window).
    void CreateViewWindow(QWidget* parent);
    QWidget* GetWidget() const;
    ViewWindow* GetViewWindow() const { return window_; }
    int ClientWidth() const;
    int ClientHeight() const;

    // The window's size changed.
    virtual void OnSize(int, int) {}
    // Mouse buttons, at client points.
    virtual void OnLeftButtonDown(int, int) {}
    virtual void OnLeftButtonUp(int, int) {}
    virtual void OnRightButtonDown(int, int) {}
    virtual void OnRightButtonUp(int, int) {}

private:
    friend class CDocument;
    CDocument* document_ = nullptr;
    ViewWindow* window_ = nullptr;
};
