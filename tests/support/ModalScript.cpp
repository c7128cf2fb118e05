// Scripted answers of modal dialogs.
#include "ModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

// Answers modal dialogs from a queue while the code that opened them waits in their event loops.
// The application-wide filter sees a dialog's Show event and posts AnswerActiveModal, which gives
// the front answer to the active modal. Answers must be queued before the dialog opens, in the
// order the questions will come. A dialog with no answer, or one that does not fit, is rejected so
// that its loop ends.
ModalScript::ModalScript() {
    qApp->installEventFilter(this);
}

ModalScript::~ModalScript() {
    qApp->removeEventFilter(this);
    EXPECT_TRUE(answers_.empty()) << answers_.size() << " scripted answers were not asked for";
}

void ModalScript::Press(QMessageBox::StandardButton button) {
    answers_.push_back({Answer::Button, button, {}, {}});
}

void ModalScript::ChooseFile(const QString& path) {
    answers_.push_back({Answer::File, QMessageBox::NoButton, path, {}});
}

void ModalScript::EnterText(const QString& text) {
    answers_.push_back({Answer::Text, QMessageBox::NoButton, text, {}});
}

void ModalScript::Cancel() {
    answers_.push_back({Answer::Reject, QMessageBox::NoButton, {}, {}});
}

void ModalScript::Run(std::function<void(QDialog&)> act) {
    answers_.push_back({Answer::Act, QMessageBox::NoButton, {}, std::move(act)});
}

bool ModalScript::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // The filter runs before the dialog has handled its own Show event, so the answer waits
        // for the next turn of the event loop.
        if (dialog && dialog->isModal())
            QTimer::singleShot(0, this, [this] { AnswerActiveModal(false); });
    }
    return false;
}

void ModalScript::AnswerActiveModal(bool onlyIfWaitingAgain) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    // A dialog answered before is still open when the answer led to another question (the
    // overwrite prompt of a save) that was answered No.
    const bool answeredBefore =
        std::find(answered_.begin(), answered_.end(), dialog) != answered_.end();
    // A new dialog has its own timer from its Show event; answering it here too would use up two
    // answers.
    if (onlyIfWaitingAgain && !answeredBefore)
        return;
    if (!answeredBefore)
        answered_.push_back(dialog);
    // Queued before answering, because a click or accept can open a nested modal and return only
    // after that closes. With a path, No and a second path scripted, this is what gives the second
    // path to the file dialog still open after No.
    QTimer::singleShot(0, this, [this] { AnswerActiveModal(true); });
    auto* box = qobject_cast<QMessageBox*>(dialog);
    shown_ << (box ? box->text() : dialog->windowTitle());
    if (answers_.empty()) {
        if (!cancelUnscripted_)
            ADD_FAILURE() << "an unscripted modal: " << shown_.last().toStdString();
        dialog->done(QDialog::Rejected);
        return;
    }
    // Copied and removed first: the answer may run a nested event loop that enters this method
    // again and must find the next answer in front.
    const Answer answer = answers_.front();
    answers_.pop_front();
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    auto* inputDialog = qobject_cast<QInputDialog*>(dialog);
    switch (answer.kind) {
    case Answer::Button:
        if (QAbstractButton* button = box ? box->button(answer.button) : nullptr) {
            button->click();
            return;
        }
        break;
    case Answer::File:
        if (fileDialog) {
            fileDialog->selectFile(answer.value);
            // QFileDialog makes accept protected; the call through the base still reaches its
            // override.
            static_cast<QDialog*>(fileDialog)->accept(); // as the OK button does
            return;
        }
        break;
    case Answer::Text:
        if (inputDialog) {
            inputDialog->setTextValue(answer.value);
            inputDialog->accept();
            return;
        }
        break;
    case Answer::Reject:
        dialog->done(QDialog::Rejected);
        return;
    case Answer::Act:
        answer.act(*dialog);
        return;
    }
    // The unfit answer is already used up, so the next dialog gets the one after it.
    ADD_FAILURE() << "the scripted answer does not fit the modal: " << shown_.last().toStdString();
    dialog->done(QDialog::Rejected);
}
