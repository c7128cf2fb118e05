// Document windows.
#include "framework/CMDIChildWnd.h"

#include "framework/CDocument.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/ViewWindow.h"

#include <QCloseEvent>
#include <QMdiArea>

#include <algorithm>

namespace {

// The least size a document window takes when the document area is smaller.
constexpr int kLeastChildWidth = 320;
constexpr int kLeastChildHeight = 240;

} // namespace

CMDIChildWnd::CMDIChildWnd() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Maximised or restored, the window takes its new size while it is hidden, and its view's
    // buffers start anew: the view draws itself whole at that size, or the area it grew by stays
    // black. A workbook shows its windows maximised, and draws them as it shows them.
    QObject::connect(this, &QMdiSubWindow::windowStateChanged, this,
                     [this](Qt::WindowStates before, Qt::WindowStates now) {
                         CMDIFrameWnd* main = GetMDIFrame();
                         if (main && !main->IsWorkbookMode() &&
                             before.testFlag(Qt::WindowMaximized) !=
                                 now.testFlag(Qt::WindowMaximized))
                             main->OnDocumentWindowShown(*this);
                     });
}

CMDIChildWnd::~CMDIChildWnd() {
    // The window's own state changes, which the toolkit still signals as it takes the window
    // down, no longer reach this part of it.
    QObject::disconnect(this, nullptr, this, nullptr);
    // The view's window is ours as a child widget; the view deletes it first.
    if (QWidget* window = view_ ? view_->GetWidget() : widget())
        QObject::disconnect(window, nullptr, this, nullptr);
    CView* view = view_;
    view_ = nullptr;
    delete view;
}

void CMDIChildWnd::CreateView(CView* view) {
    if (!view->GetWidget())
        view->CreateViewWindow(nullptr);
    QWidget* window = view->GetWidget();
    setWidget(MakeClient(window));
    view_ = view;
    // A view that goes with its document takes its frame along.
    QObject::connect(window, &QObject::destroyed, this, [this] {
        view_ = nullptr;
        deleteLater();
    });
    // The view is told when this window becomes or stops being the active one, however deep
    // among the frame's own widgets its window lies.
    QObject::connect(this, &QMdiSubWindow::windowStateChanged, window,
                     [this](Qt::WindowStates before, Qt::WindowStates now) {
                         const bool was = before.testFlag(Qt::WindowActive);
                         const bool is = now.testFlag(Qt::WindowActive);
                         if (was != is && view_)
                             view_->OnActivateView(is, is ? view_ : nullptr, is ? nullptr : view_);
                     });
}

CDocument* CMDIChildWnd::GetActiveDocument() const {
    return view_ ? view_->GetDocument() : nullptr;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(parent))
            return frame;
    return nullptr;
}

int CMDIChildWnd::GetWindowNumber() const {
    CDocument* document = GetActiveDocument();
    if (!document)
        return 0;
    std::vector<const CMDIChildWnd*> frames;
    for (CView* view : document->GetViews()) {
        const CMDIChildWnd* frame = FrameOfView(view);
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    if (frames.size() < 2)
        return 0;
    const auto found = std::find(frames.begin(), frames.end(), this);
    return found == frames.end() ? 0 : static_cast<int>(found - frames.begin()) + 1;
}

std::string CMDIChildWnd::DocumentTitleText() const {
    CDocument* document = GetActiveDocument();
    if (!document)
        return {};
    std::string text = document->GetTitle();
    if (const int number = GetWindowNumber(); number > 0)
        text += ":" + std::to_string(number);
    return text;
}

void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
    if (!addToTitleStyle || !addToTitle || !GetActiveDocument())
        return;
    SetWindowText(DocumentTitleText());
}

void CMDIChildWnd::SetWindowText(const std::string& text) {
    const QString title = QString::fromStdString(text);
    if (windowTitle() != title)
        setWindowTitle(title);
}

CMDIChildWnd* CMDIChildWnd::FrameOfView(const CView* view) {
    for (QWidget* widget = view ? view->GetWidget() : nullptr; widget;
         widget = widget->parentWidget())
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(widget))
            return frame;
    return nullptr;
}

QSize CMDIChildWnd::sizeHint() const {
    const QMdiArea* area = mdiArea();
    if (!area)
        return QMdiSubWindow::sizeHint();
    const QSize shown = area->viewport()->size();
    return QSize(std::max(shown.width() * 3 / 4, kLeastChildWidth),
                 std::max(shown.height() * 3 / 4, kLeastChildHeight));
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
    // The last window of a document closes the document, which takes its views and so this
    // frame; another window goes alone.
    CDocument* document = GetActiveDocument();
    int frames = 0;
    if (document)
        for (CView* view : document->GetViews())
            if (FrameOfView(view))
                ++frames;
    event->accept();
    // A drag in the window ends where it got to before anything of it goes.
    if (ViewWindow* window = view_ ? view_->GetViewWindow() : nullptr)
        window->EndDrag();
    if (document && frames <= 1)
        document->OnCloseDocument();
    else
        deleteLater();
}

void CMDIChildWnd::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    OnMove();
}

void CMDIChildWnd::mousePressEvent(QMouseEvent* event) {
    // A click on the border gives the keyboard to the view inside.
    if (QWidget* window = view_ ? view_->GetWidget() : widget())
        window->setFocus(Qt::MouseFocusReason);
    QMdiSubWindow::mousePressEvent(event);
}
