// Desktop file drags over a view.
#include "shell/core/ViewFileDropTarget.h"

#include "shell/core/CVeskView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <string>

namespace {

// The first local file of the drag; empty when it carries none.
std::string FirstDraggedLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    // Links that are not local files are passed over and the first local one wins; further files
    // in the same drag are ignored.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile().toStdString();
    return {};
}

} // namespace

ViewFileDropTarget::ViewFileDropTarget(QWidget& window, CVeskView& view)
    : QObject(&window), view_(view) {
    window.setAcceptDrops(true);
    // As an event filter this object sees the window's events before the window does, and
    // returning true keeps them from it.
    window.installEventFilter(this);
}

bool ViewFileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves all
    // three types.
    auto* drag = static_cast<QDropEvent*>(event);
    const std::string path = FirstDraggedLocalFile(drag->mimeData());
    if (path.empty())
        return QObject::eventFilter(watched, event);
    // Asked anew at every event, the drop included, so the file is handed over only if the view
    // takes it at that moment.
    const bool takes = view_.CanDropFile(String(path.c_str()));
    if (type == QEvent::DragEnter) {
        // Entering is always accepted, so that the moves that follow come here.
        drag->acceptProposedAction();
        return true;
    }
    if (!takes) {
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    if (type == QEvent::Drop) {
        const QPoint point = drag->position().toPoint();
        view_.DropFile(String(path.c_str()), point.x(), point.y());
    }
    return true;
}
