// The key-assignment dialog of the Keyboard page: the user presses one key combination, the
// dialog shows it and the command it is bound to now, and OK takes it.
#pragma once

#include "framework/Accelerators.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SECCommandList;
class SECShortcutTable;

class SECAssignKeyDlg : public QDialog {
public:
    SECAssignKeyDlg(const SECCommandList& commands, const SECShortcutTable& table, QWidget* parent);

    // The combination pressed last; none until a key was pressed.
    const std::optional<Accelerator>& Chosen() const { return chosen_; }
    // What pressing the combination does (tests press keys through the key edit too).
    void Choose(int key, int modifiers);
    QLineEdit* KeyEdit() const { return keyEdit_; }
    QLabel* BoundLabel() const { return bound_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const SECCommandList& commands_;
    const SECShortcutTable& table_;
    QLineEdit* keyEdit_ = nullptr;
    QLabel* bound_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::optional<Accelerator> chosen_;
};
