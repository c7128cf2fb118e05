// Repeats of a held key told from new presses by their time stamps.
#include "framework/HeldKeyRepeats.h"

#include <QCoreApplication>
#include <QKeyEvent>

HeldKeyRepeats::HeldKeyRepeats(std::function<bool(const QKeyEvent&)> startsOncePerPress,
                               QObject* parent)
    : QObject(parent), startsOncePerPress_(std::move(startsOncePerPress)) {
    // Installed on the application object, the filter sees the key events of every object in it,
    // so the application must exist before this is constructed.
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeyRepeats::~HeldKeyRepeats() {
    // At shutdown the application object may be gone first, and there is then nothing to remove
    // the filter from.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool HeldKeyRepeats::eventFilter(QObject* /*watched*/, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyRelease && type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (type == QEvent::KeyRelease) {
        releasedAt_[key.key()] = key.timestamp();
        return false;
    }
    const auto released = releasedAt_.find(key.key());
    // With a release stamped 5000, a press stamped 5000 is a repeat and one stamped 5040 a new
    // press.
    const bool repeat = key.isAutoRepeat() ||
                        (released != releasedAt_.end() && released->second == key.timestamp());
    if (!repeat || !startsOncePerPress_(key))
        return false;
    event->accept();
    return true;
}
