// The table of keyboard shortcuts the Customize sheet edits: a copy of the main window's
// accelerators, the default table to go back to, and the shortcut file that keeps a changed
// table from run to run.
#pragma once

#include "app/ShortcutFile.h"
#include "framework/Accelerators.h"

#include <string>
#include <vector>

class CMDIFrameWnd;

class SECShortcutTable {
public:
    // Starts as a copy of `current`; Reset goes back to `defaults`.
    SECShortcutTable(AcceleratorTemplate current, AcceleratorTemplate defaults);

    const AcceleratorTemplate& Entries() const { return entries_; }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    // The key combination for the command: one that was bound elsewhere leaves that binding,
    // since one key does one thing.
    void Add(const Accelerator& entry);
    // The later entries move up by one.
    void RemoveAt(int index);
    void Reset() { entries_ = defaults_; }
    // The entry bound to the key combination, or null.
    const Accelerator* FindKey(int key, int modifiers) const;

    // The shortcut file's table in place of this one; false, changing nothing, when the file is
    // missing or rejected. Records whose key names no key of ours are skipped.
    bool Load(const std::string& path);
    // False when the file could not be written; the old file then stays.
    bool Save(const std::string& path) const;
    // Becomes the window's accelerator table.
    void Apply(CMDIFrameWnd& frame) const;

    // The entries as the file keeps them; an entry whose key has no code is left out.
    static std::vector<ShortcutRecord> ToRecords(const AcceleratorTemplate& entries);
    static AcceleratorTemplate FromRecords(const std::vector<ShortcutRecord>& records);

private:
    AcceleratorTemplate entries_;
    AcceleratorTemplate defaults_;
};

// The shortcut file of this user: kShortcutFileName in the profile's folder.
std::string ShortcutFilePath();
