// Opening dropped files.
#include "shell/core/FileDropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <vector>

namespace {

// Turns drops of local files on a window into calls of a callback, by filtering the window's
// events. The drag's entry and the drop pass the same test, so a drop is taken on the terms on
// which its drag was accepted. Other events go on to the window.
bool HoldsLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

// The window becomes the QObject parent, so it deletes the filter with itself; the callback must
// stay callable until then.
FileDropTarget::FileDropTarget(QWidget& window, std::function<void(const std::string&)> open)
    : QObject(&window), open_(std::move(open)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (HoldsLocalFiles(enter->mimeData())) {
            enter->acceptProposedAction();
            return true;
        }
    } else if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (HoldsLocalFiles(drop->mimeData())) {
            drop->acceptProposedAction();
            // The drop's data belongs to the event: take the names before opening anything.
            std::vector<std::string> paths;
            // A mixed drop is taken for its local files; its other URLs are skipped here.
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths.push_back(url.toLocalFile().toStdString());
            for (const std::string& path : paths)
                open_(path);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
