// The commit-on-Enter edit.
#include "shell/frame/CVeskEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>

int EditHasFocus = 0;

CVeskEdit::CVeskEdit(QWidget* parent) : QLineEdit(parent) {}

bool CVeskEdit::event(QEvent* event) {
    // Keys typed here are text, not the program's shortcuts; so are the edit's own keys with
    // Ctrl (copy, paste, undo ...). A Ctrl or Alt key that an edit has no use for (Ctrl+S)
    // still reaches the program, which would otherwise do nothing and say nothing.
    if (event->type() == QEvent::ShortcutOverride) {
        const bool editsOwn = QLineEdit::event(event) && event->isAccepted();
        const auto* key = static_cast<QKeyEvent*>(event);
        if (editsOwn || !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            event->accept();
            return true;
        }
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

void CVeskEdit::focusInEvent(QFocusEvent* event) {
    EditHasFocus = 1;
    savedText_ = text();
    QLineEdit::focusInEvent(event);
}

void CVeskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu popping up leaves the user still typing here.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    EditHasFocus = 0;
    if (onFocusLost)
        onFocusLost();
}

void CVeskEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_Escape:
        setText(savedText_);
        window()->setFocus(Qt::OtherFocusReason);
        break;
    default:
        QLineEdit::keyPressEvent(event);
        break;
    }
    event->accept();
}
