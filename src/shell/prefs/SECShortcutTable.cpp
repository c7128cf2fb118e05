// The shortcut table of the Customize sheet.
#include "shell/prefs/SECShortcutTable.h"

#include "app/ProfileFiles.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/VirtualKeys.h"

#include <Qt>

namespace {

// From 0x21 to 0x7E Qt's key codes equal the ASCII characters, so the same test serves keys and
// characters read from the file. The space is outside the range.
bool IsCharacterKey(int qtKey) {
    return qtKey > 0x20 && qtKey < 0x7F;
}

} // namespace

SECShortcutTable::SECShortcutTable(AcceleratorTemplate current, AcceleratorTemplate defaults)
    : entries_(std::move(current)), defaults_(std::move(defaults)) {}

void SECShortcutTable::Add(const Accelerator& entry) {
    // Only the same key with the same modifiers is displaced. Other keys of the same command stay,
    // so a command can have several.
    std::erase_if(entries_, [&](const Accelerator& bound) {
        return bound.key == entry.key && bound.modifiers == entry.modifiers;
    });
    entries_.push_back(entry);
}

void SECShortcutTable::RemoveAt(int index) {
    if (index >= 0 && index < GetCount())
        entries_.erase(entries_.begin() + index);
}

// Modifiers must match exactly: an entry for Ctrl+Shift+S is not found by Ctrl+S. The pointer is
// good only until the entries change.
const Accelerator* SECShortcutTable::FindKey(int key, int modifiers) const {
    for (const Accelerator& entry : entries_)
        if (entry.key == key && entry.modifiers == modifiers)
            return &entry;
    return nullptr;
}

bool SECShortcutTable::Load(const std::string& path) {
    // The records are read aside, so a failed read leaves entries_ as it was.
    std::vector<ShortcutRecord> records;
    if (!ReadShortcutFile(path, records))
        return false;
    entries_ = FromRecords(records);
    return true;
}

bool SECShortcutTable::Save(const std::string& path) const {
    return WriteShortcutFile(path, ToRecords(entries_));
}

void SECShortcutTable::Apply(CMDIFrameWnd& frame) const {
    frame.SetAccelerators(AcceleratorTable(entries_));
}

std::vector<ShortcutRecord> SECShortcutTable::ToRecords(const AcceleratorTemplate& entries) {
    std::vector<ShortcutRecord> records;
    for (const Accelerator& entry : entries) {
        ShortcutRecord record;
        // The file keeps a command in 16 bits, so ids have to stay within 0 to 65535.
        record.command = static_cast<std::uint16_t>(entry.command);
        // The keypad bit goes into the choice of code, since the record's flags set below cover
        // only Shift, Control and Alt.
        const int code =
            VirtualKeyOfAcceleratorKey(entry.key, (entry.modifiers & Qt::KeypadModifier) != 0);
        // Code 0 means that the key has no virtual key. "#" then goes out as 0x23 without the
        // virtual-key flag, and that missing flag tells FromRecords to read it as a character.
        if (code) {
            record.flags = kShortcutVirtualKey;
            record.key = static_cast<std::uint16_t>(code);
        } else if (IsCharacterKey(entry.key)) {
            // A character of its own ("#"), kept as the character.
            record.key = static_cast<std::uint16_t>(entry.key);
        } else {
            continue;
        }
        if (entry.modifiers & Qt::ShiftModifier)
            record.flags |= kShortcutShift;
        if (entry.modifiers & Qt::ControlModifier)
            record.flags |= kShortcutControl;
        if (entry.modifiers & Qt::AltModifier)
            record.flags |= kShortcutAlt;
        records.push_back(record);
    }
    return records;
}

AcceleratorTemplate SECShortcutTable::FromRecords(const std::vector<ShortcutRecord>& records) {
    AcceleratorTemplate entries;
    for (const ShortcutRecord& record : records) {
        Accelerator entry;
        entry.command = record.command;
        bool keypad = false;
        // The flag decides how `key` is read. As a virtual key it yields the key and whether it is
        // on the keypad; as a character, "k" (107) becomes 107 - 97 + 65 = 75, the code of Key_K.
        if (record.flags & kShortcutVirtualKey) {
            if (!AcceleratorKeyOfVirtualKey(record.key, entry.key, keypad))
                continue;
        } else if (IsCharacterKey(record.key)) {
            // Letters are bound by their capital, as the toolkit names the key.
            entry.key =
                record.key >= 'a' && record.key <= 'z' ? record.key - 'a' + 'A' : record.key;
        } else {
            continue;
        }
        if (record.flags & kShortcutShift)
            entry.modifiers |= Qt::ShiftModifier;
        if (record.flags & kShortcutControl)
            entry.modifiers |= Qt::ControlModifier;
        if (record.flags & kShortcutAlt)
            entry.modifiers |= Qt::AltModifier;
        // The keypad bit is recovered from the virtual key; a character record never sets it.
        if (keypad)
            entry.modifiers |= Qt::KeypadModifier;
        entries.push_back(entry);
    }
    return entries;
}

std::string ShortcutFilePath() {
    return ProfileFilePath(kShortcutFileName);
}
