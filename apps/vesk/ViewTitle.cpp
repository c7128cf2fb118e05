#include "ViewTitle.h"

#include <QMdiSubWindow>

QMdiSubWindow* FrameAround(const QWidget& view) {
    for (QWidget* parent = view.parentWidget(); parent; parent = parent->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parent))
            return frame;
    return nullptr;
}

QString ViewTitle(const QWidget& view) {
    const QMdiSubWindow* frame = FrameAround(view);
    return frame ? frame->windowTitle() : view.window()->windowTitle();
}
