// An edit that commits on Enter and reverts on Escape: Enter moves the focus to its parent, so
// that the owner reads the value when the focus leaves; Escape puts back the text it had when
// it gained the focus first. While it has the focus it takes every key before the
// application's shortcuts.
#pragma once

#include <QLineEdit>

#include <functional>

// A CVeskEdit has the keyboard focus.
extern int EditHasFocus;

class CVeskEdit : public QLineEdit {
public:
    explicit CVeskEdit(QWidget* parent);

    // Told after the edit lost the focus: the moment the owner reads the value.
    std::function<void()> onFocusLost;
    const QString& SavedText() const { return savedText_; }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString savedText_;
};
