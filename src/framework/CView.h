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

    // Makes the view's window, at size 0, under `parent` (none: a top-level window), then
    // lets the view set itself up for it (OnCreate).
    void CreateViewWindow(QWidget* parent);
    QWidget* GetWidget() const;
    ViewWindow* GetViewWindow() const { return window_; }
    int ClientWidth() const;
    int ClientHeight() const;

    // The window was just made, at size 0.
    virtual void OnCreate() {}
    // The first update, once the view belongs to its document and has its window.
    virtual void OnInitialUpdate() {}
    // The view's frame became the active one (`activate`) or stopped being it; the activated
    // view takes the keyboard focus.
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);

    // The window's size changed.
    virtual void OnSize(int, int) {}
    // Mouse buttons and moves, at client points.
    virtual void OnLeftButtonDown(int, int) {}
    virtual void OnLeftButtonUp(int, int) {}
    virtual void OnLeftButtonDoubleClick(int, int) {}
    virtual void OnRightButtonDown(int, int) {}
    virtual void OnRightButtonUp(int, int) {}
    virtual void OnMouseMove(int, int) {}
    // Keys, as virtual-key codes (framework/VirtualKeys.h).
    virtual void OnKeyDown(int) {}
    virtual void OnKeyUp(int) {}
    // The mouse is over the window and the cursor may change: true when the view set it.
    virtual bool OnSetCursor() { return false; }

    // A second click in quick succession comes as a double click only to views whose window
    // asks for it; to the others it is one more press.
    bool acceptsDoubleClicks = false;

private:
    friend class CDocument;
    CDocument* document_ = nullptr;
    ViewWindow* window_ = nullptr;
};
