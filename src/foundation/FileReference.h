// Stored file references: documents refer to other files relative to the folder of the document
// being written or read, with forward slashes, so that a folder of documents can be moved as a
// whole. String::ToReference and String::FromReference convert; this holds the reference folder
// they convert against. Used on the user-interface thread only.
#pragma once

#include "foundation/String.h"

// Makes `documentPath`'s folder the reference folder. A null or empty path changes nothing.
void SetReferenceFolder(const String& documentPath);
// The path last given to SetReferenceFolder; null when none was given.
const String& GetReferenceDocumentPath();

// Readers and writers of a document that may be nested in another one hold one of these around
// their body: the reference folder becomes the document's own, and when the scope ends it is
// exactly what it was before, null included.
class ReferenceFolderScope {
public:
    explicit ReferenceFolderScope(const String& documentPath);
    ~ReferenceFolderScope();
    ReferenceFolderScope(const ReferenceFolderScope&) = delete;
    ReferenceFolderScope& operator=(const ReferenceFolderScope&) = delete;

private:
    String documentPath_;
    String folder_;
    int componentCount_;
};

String ToSlashes(const String& path);
String ToBackslashes(const String& path);
// The non-empty pieces between ":" and "/": C:/Models/Heads has three.
int CountComponents(const String& path);
// False for a reference that starts with a slash or a backslash (absolute on this machine, or a
// network name) or with a drive ("D:..."); true otherwise.
bool IsRelativeReference(const String& reference);
// How many leading components the folder and the path share, ignoring case.
int CommonComponents(const String& folder, const String& path);
// The text of `path` from its component n + 1 on; "0" when n <= 0 or the path has no more
// than n components.
String TailAfterComponents(const String& path, int n);
