// Objects kept in a document file of their own (models, actions, dope sheets, choreographies,
// materials): writing that file, and what a load does with one that cannot be kept.
#pragma once

#include <cstdint>
#include <functional>

class String;
class VeskObject;
class VeskStream;

// Writes the object's file at its name: `header`, the body (its references relative to the
// file), `endHeader`. The file on disk is replaced only when every byte was written; otherwise,
// and for a name that is no full path of this machine, the subtree's modified marks come back,
// the user is told so with the path (unless they chose not to replace a file changed on disk),
// and the answer is false.
bool WriteOwnFile(VeskObject& object, std::int32_t header, std::int32_t endHeader,
                  const std::function<void(VeskStream&)>& writeBody);

// Tells the user that the file at `path` could not be saved and was left as it was.
void TellFileNotWritten(const String& path);

// The section of an object that may be kept in a file of its own: `header`, then, embedded, the
// name, "Embedded=TRUE" and the body; otherwise the name as a stored reference, and the own file
// (`fileHeader` ... `endFileHeader` around the body) written when something in it changed; then
// `endHeader`. False when the own file could not be written.
bool SaveOwnFileSection(VeskObject& object, VeskStream& stream, std::int32_t header,
                        std::int32_t endHeader, std::int32_t fileHeader, std::int32_t endFileHeader,
                        const std::function<void(VeskStream&)>& writeBody);

// The object of a section cannot be kept: the user chooses between reading on without it
// (kParseDiscard) and stopping the load (kParseError). Once the user stopped the load, nothing
// is asked again: kParseError.
int DropOrStopLoading();

// Asks `question` (Yes/No) while a file is read: true to read on. No stops the whole load; the
// user has then said all there is to say, and no reader of the files around this one tells them
// that its file failed (LoadStoppedByUser).
bool AskToContinueLoading(const char* question);
// True from a No to AskToContinueLoading until the next outermost load begins: the load that
// runs, or the last one, was stopped by the user.
bool LoadStoppedByUser();
// An outermost load begins (a file read by itself, not inside another one's reading).
void BeginOutermostLoad();

// The answer of a shortcut's "ShortcutTo" line: taken when `definition` was found; otherwise
// the shortcut is dropped, its section kept as written when it names something (the named file
// could not be read, KeptSections.h), to come back with the file.
int ShortcutToAnswer(VeskObject& shortcut, const void* definition, const String& written);

// Tells the user, once in an outermost load, that the sections naming files that could not be
// read are kept as written.
void TellReferenceKeptUnread();

// An object just read from its own file holds what the file holds: nothing in it is unsaved,
// but for what the read itself changed (VeskObject::SetModifiedWhileRead).
void ClearModifiedMarks(VeskObject& object);
