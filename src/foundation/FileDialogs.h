// The two file dialogs every command that picks a file goes through: the save dialog and the
// open dialog. Each remembers, per key word, the last file chosen in the "Files" section of the
// profile (entry "Last '" key word "' Name"), preselects the filter entry of the caller's
// extension and hands back the extension of the entry the user chose.
#pragma once

#include "foundation/String.h"
#include "platform/HostServices.h"

// Dialog flags of FileDialogRequest::flags.
constexpr std::uint32_t kFileDialogOverwritePrompt = 0x00002;
constexpr std::uint32_t kFileDialogHideReadOnly = 0x00004;
constexpr std::uint32_t kFileDialogPathMustExist = 0x00800;
constexpr std::uint32_t kFileDialogFileMustExist = 0x01000;
constexpr std::uint32_t kFileDialogExplorer = 0x80000;

// The filter entry (counted from 1) a dialog for files of `extension` starts on: the first whose
// lower-cased pattern contains "*." and the lower-cased extension; 1 when none does, when the
// extension is empty, or past the first missing or empty text of the filter.
int FindFilterIndex(const String& filter, const String& extension);
// The extension of filter entry `index`: its pattern without the leading "*.", lower-cased
// ("*" for "*.*", "tga;*.pcx" for "*.TGA;*.PCX"); empty when the filter has no such entry.
String ChosenFilterExtension(const String& filter, int index);
// The profile entry that remembers the last file of a key word.
String LastNameEntry(const String& keyWord);

// The save dialog. `path` in: a proposed name or full path, which may be empty; a name without a
// folder is put in the folder of the key word's last file, and an empty one becomes "Untitled."
// followed by the extension. Out: the chosen full path. `extension` (lower case, no dot; empty
// for none) in: the default extension, which selects the filter entry; out: the chosen entry's.
// Confirmed, the file's folders are made and the key word's entry remembers the path. 1 when the
// user confirmed and the folder exists or was made; 0 on Cancel or when a folder cannot be made
// (nothing is remembered then).
int RunFileDialog(int titleId, int filterId, String& path, String& extension, const String& keyWord,
                  HostWindow parent = 0);
// The open dialog with its texts loaded by id.
int RunFileDialogById(int titleId, int filterId, String& path, String& extension,
                      const String& keyWord, HostWindow parent = 0);
// The open dialog. With a key word, `path` is replaced on entry by the key word's last file (a
// blank name box when there is none); out, the chosen full path. 1 when the user confirmed.
int RunOpenFileDialog(const String& title, const String& filter, String& path, String& extension,
                      const String& keyWord, HostWindow parent = 0);
