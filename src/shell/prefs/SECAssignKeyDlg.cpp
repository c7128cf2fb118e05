// The key-assignment dialog.
#include "shell/prefs/SECAssignKeyDlg.h"

#include "shell/prefs/SECCommandList.h"
#include "shell/prefs/SECShortcutTable.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ctrl+K arrives as a press of Control and then one of K. Skipping the first keeps Control alone
// from being chosen; 0 and Key_unknown are skipped because they name no key that could be bound.
bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == 0 || key == Qt::Key_unknown;
}

} // namespace

SECAssignKeyDlg::SECAssignKeyDlg(const SECCommandList& commands, const SECShortcutTable& table,
                                 QWidget* parent)
    : QDialog(parent), commands_(commands), table_(table) {
    setWindowTitle(QStringLiteral("Assign Shortcut"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Press new shortcut key:"), this));
    keyEdit_ = new QLineEdit(this);
    keyEdit_->setReadOnly(true);
    // The dialog sees the edit's events before the edit does, which is how eventFilter gets hold
    // of each key.
    keyEdit_->installEventFilter(this);
    layout->addWidget(keyEdit_);
    bound_ = new QLabel(this);
    layout->addWidget(bound_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until Choose has stored a combination, so a click on it means that
    // Chosen() holds a value.
    ok_->setEnabled(false);
    // Enter and Escape are keys to bind here: only the buttons end the dialog.
    ok_->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The filter watches the key edit only, so the edit needs the focus for the first key press to
    // count.
    keyEdit_->setFocus();
}

void SECAssignKeyDlg::Choose(int key, int modifiers) {
    Accelerator entry;
    entry.key = key;
    // Other modifier bits are dropped because FindKey compares modifiers for equality. Home on the
    // keypad comes with KeypadModifier, loses it below and so matches an entry for plain Home.
    entry.modifiers = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                   Qt::KeypadModifier);
    // Only digits and operators keep the keypad's own codes.
    if (!(key >= Qt::Key_0 && key <= Qt::Key_9) && key != Qt::Key_Asterisk && key != Qt::Key_Plus &&
        key != Qt::Key_Minus && key != Qt::Key_Period && key != Qt::Key_Slash &&
        key != Qt::Key_Enter)
        entry.modifiers &= ~Qt::KeypadModifier;
    chosen_ = entry;
    keyEdit_->setText(QString::fromStdString(AcceleratorTable::KeyName(entry)));
    const Accelerator* bound = table_.FindKey(entry.key, entry.modifiers);
    // A key can be bound to a command the list leaves out, such as a recent file; its number is
    // then shown in place of a name.
    const CommandListEntry* command = bound ? commands_.Find(bound->command) : nullptr;
    bound_->setText(bound ? QStringLiteral("Currently assigned to: ") +
                                (command ? QString::fromStdString(command->name)
                                         : QString::number(bound->command))
                          : QStringLiteral("Currently assigned to: [unassigned]"));
    ok_->setEnabled(true);
}

bool SECAssignKeyDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == keyEdit_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting ShortcutOverride makes Qt send the key on as a KeyPress instead of triggering
        // a shortcut bound to it. Only the KeyPress reaches Choose, so one stroke is not taken
        // twice.
        event->accept();
        if (event->type() == QEvent::KeyPress && !IsModifierKey(key->key()))
            Choose(key->key(), static_cast<int>(key->modifiers()));
        // The event stops here, so Tab, Enter and Escape do not get their usual effect in a
        // dialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
