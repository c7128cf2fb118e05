// The base of document windows in the main frame's MDI area: the view it holds, the document
// that view shows, its number among the windows of that document, and its caption.
#pragma once

#include "framework/CommandTarget.h"

#include <QMdiSubWindow>

#include <string>

class CDocument;
class CMDIFrameWnd;
class CView;

class CMDIChildWnd : public QMdiSubWindow, public CommandTarget {
public:
    CMDIChildWnd();
    // Deletes the view it still holds.
    ~CMDIChildWnd() override;

    // Puts the view's window in this frame (making it first when the view has none yet) and
    // makes it the active view, which is told when the frame becomes or stops being the active
    // document window. The frame goes when its view goes.
    void CreateView(CView* view);
    CView* GetActiveView() const { return view_; }
    CDocument* GetActiveDocument() const;
    CMDIFrameWnd* GetMDIFrame() const;
    // 0 when the document has this window only; else its place, from 1, among the document's
    // windows.
    int GetWindowNumber() const;
    // The document's title, with ":n" when it has several windows; empty without a document.
    std::string DocumentTitleText() const;

    // Renews the caption; `addToTitle` asks for the document's title in it.
    virtual void OnUpdateFrameTitle(bool addToTitle);
    // Without it the caption is left alone.
    bool addToTitleStyle = true;
    // Replaces the caption only when it differs.
    void SetWindowText(const std::string& text);

    // The child frame of a view, or null when the view is in none.
    static CMDIChildWnd* FrameOfView(const CView* view);

    // A view has no size of its own to offer its window: a window asked for the size it would
    // take (one opened without a size, each window that Cascade lays out) takes most of the
    // document area.
    QSize sizeHint() const override;

protected:
    // The widget the frame shows, holding the view's window: the window itself unless a frame
    // places it among widgets of its own.
    virtual QWidget* MakeClient(QWidget* viewWindow) { return viewWindow; }
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The frame moved on the screen.
    virtual void OnMove() {}

private:
    CView* view_ = nullptr;
};
