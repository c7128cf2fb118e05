// Accelerator tables: keys bound to commands, as the program's resources, with the names of the
// key combinations that tool tips and menus show.
#pragma once

#include <QKeySequence>
#include <QList>

#include <string>
#include <vector>

struct Accelerator {
    int key = 0;       // a Qt::Key
    int modifiers = 0; // Qt::KeyboardModifier bits (Shift, Control, Alt, Keypad)
    int command = 0;
};
using AcceleratorTemplate = std::vector<Accelerator>;

// The program's accelerator resource `id`, or null when it has none.
const AcceleratorTemplate* FindAcceleratorResource(int id);

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(AcceleratorTemplate entries) : entries_(std::move(entries)) {}

    const AcceleratorTemplate& Entries() const { return entries_; }
    // The first entry bound to the command, or null.
    const Accelerator* FirstFor(int command) const;
    // Every key bound to the command, in table order.
    QList<QKeySequence> SequencesFor(int command) const;

    static QKeySequence Sequence(const Accelerator& entry);
    // The name of the entry's key combination, "Ctrl+S".
    static std::string KeyName(const Accelerator& entry);

private:
    AcceleratorTemplate entries_;
};
