// Answers the modal dialogs of a test from a script: when a modal dialog shows, a zero-delay
// timer takes the next answer and presses its button in that dialog. A modal with no answer
// left fails the test and is closed, so that nothing waits for a user.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QDialog;

class ModalScript : public QObject {
public:
    ModalScript();
    // Answers never used fail the test.
    ~ModalScript() override;

    // The next message box: this button.
    void Press(QMessageBox::StandardButton button);
    // The next file dialog: this path, then OK.
    void ChooseFile(const QString& path);
    // The next text dialog: this text, then OK.
    void EnterText(const QString& text);
    // The next dialog of any kind: Cancel.
    void Cancel();
    // The next dialog of any kind: `act` answers it (fills it in, presses its buttons).
    void Run(std::function<void(QDialog&)> act);
    // From now on a modal with no scripted answer left is cancelled, and shown, not failed.
    void CancelUnscripted() { cancelUnscripted_ = true; }

    // What each modal shown said (a message box's text, another dialog's title), in order.
    const QStringList& Shown() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Answer {
        enum Kind { Button, File, Text, Reject, Act } kind;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString value;
        std::function<void(QDialog&)> act;
    };

    void AnswerActiveModal(bool onlyIfWaitingAgain);

    std::deque<Answer> answers_;
    std::vector<QPointer<QDialog>> answered_;
    QStringList shown_;
    bool cancelUnscripted_ = false;
};
