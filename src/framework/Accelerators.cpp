// Accelerator tables and the names of their keys.
#include "framework/Accelerators.h"

const Accelerator* AcceleratorTable::FirstFor(int command) const {
    for (const Accelerator& entry : entries_)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

QList<QKeySequence> AcceleratorTable::SequencesFor(int command) const {
    QList<QKeySequence> sequences;
    for (const Accelerator& entry : entries_)
        if (entry.command == command)
            sequences.append(Sequence(entry));
    return sequences;
}

QKeySequence AcceleratorTable::Sequence(const Accelerator& entry) {
    return QKeySequence(
        QKeyCombination(Qt::KeyboardModifiers(entry.modifiers), static_cast<Qt::Key>(entry.key)));
}

std::string AcceleratorTable::KeyName(const Accelerator& entry) {
    // The keypad modifier names no key of its own in the portable form; "Num 2" says which.
    QString name = Sequence(entry).toString(QKeySequence::PortableText);
    if (entry.modifiers & Qt::KeypadModifier)
        name.replace(QStringLiteral("Num+"), QStringLiteral("Num "));
    return name.toStdString();
}
