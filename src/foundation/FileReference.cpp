// The reference folder and the conversions between absolute paths and stored references.
#include "foundation/FileReference.h"

#include "foundation/CharClass.h"
#include "foundation/FileNames.h"

#include <cstring>
#include <utility>

namespace {

struct ReferenceState {
    String documentPath; // as given to SetReferenceFolder
    String folder;       // its folder, with slashes
    int componentCount = 0;
};

ReferenceState referenceState;

bool IsComponentSeparator(char c) {
    return c == ':' || c == '/';
}

String ReplaceChar(const String& path, char from, char to) {
    String copy(path);
    if (char* text = copy.Buffer())
        for (; *text; ++text)
            if (*text == from)
                *text = to;
    return copy;
}

// Where the component after `text` (at a component or the separators before one) begins,
// and where it ends.
const char* ComponentStart(const char* text) {
    while (IsComponentSeparator(*text))
        ++text;
    return text;
}

const char* ComponentEnd(const char* text) {
    while (*text && !IsComponentSeparator(*text))
        ++text;
    return text;
}

// Folders reached by stepping up from the reference folder keep the form of that folder: the
// result is a path of this machine when the folder is one, a Windows path otherwise.
String InSeparatorsOf(const String& path, const char* form) {
    return IsMachinePath(form) ? ToSlashes(path) : ToBackslashes(path);
}

} // namespace

void SetReferenceFolder(const String& documentPath) {
    if (documentPath.IsEmpty())
        return;
    String folder = ToSlashes(documentPath.GetDirectory());
    referenceState.documentPath = documentPath;
    referenceState.componentCount = CountComponents(folder);
    referenceState.folder = std::move(folder);
}

const String& GetReferenceDocumentPath() {
    return referenceState.documentPath;
}

ReferenceFolderScope::ReferenceFolderScope(const String& documentPath)
    : documentPath_(referenceState.documentPath), folder_(referenceState.folder),
      componentCount_(referenceState.componentCount) {
    SetReferenceFolder(documentPath);
}

ReferenceFolderScope::~ReferenceFolderScope() {
    referenceState.documentPath = std::move(documentPath_);
    referenceState.folder = std::move(folder_);
    referenceState.componentCount = componentCount_;
}

String ToSlashes(const String& path) {
    return ReplaceChar(path, '\\', '/');
}

String ToBackslashes(const String& path) {
    return ReplaceChar(path, '/', '\\');
}

int CountComponents(const String& path) {
    int count = 0;
    for (const char* text = ComponentStart(path.CStr()); *text;
         text = ComponentStart(ComponentEnd(text)))
        ++count;
    return count;
}

bool IsRelativeReference(const String& reference) {
    const char* text = reference.CStr();
    // A leading slash is the root of this machine (or of a Windows drive); it is never relative
    // to the reference folder.
    if (text[0] == '/' || text[0] == '\\')
        return false;
    return !(text[0] && text[1] == ':');
}

int CommonComponents(const String& folder, const String& path) {
    const char* a = folder.CStr();
    const char* b = path.CStr();
    int length = 0;
    while (a[length] && b[length] && LowerAscii(a[length]) == LowerAscii(b[length]))
        ++length;
    auto atBoundary = [](char c) { return c == '\0' || IsComponentSeparator(c); };
    while (length > 0 && !(atBoundary(a[length]) && atBoundary(b[length])))
        --length;
    return length == 0 ? 0 : CountComponents(folder.Left(length));
}

String TailAfterComponents(const String& path, int n) {
    if (n <= 0)
        return String(0);
    int seen = 0;
    for (const char* text = ComponentStart(path.CStr()); *text;
         text = ComponentStart(ComponentEnd(text))) {
        if (seen == n)
            return String(text);
        ++seen;
    }
    return String(0);
}

String String::ToReference() const {
    String path = ToSlashes(*this);
    if (referenceState.folder.IsEmpty())
        return path;
    int shared = CommonComponents(referenceState.folder, path);
    // A path that is the reference folder itself or one above it has no tail to store; it stays
    // absolute rather than becoming "0".
    if (shared == 0 || CountComponents(path) <= shared)
        return path;
    String reference("");
    for (int level = shared; level < referenceState.componentCount; ++level)
        reference.Append("../");
    reference.Append(TailAfterComponents(path, shared));
    return reference;
}

String String::FromReference() const {
    if (IsEmpty())
        return *this;
    // References written with backslashes are read like those written with slashes.
    String reference = ToSlashes(*this);
    const String& folder = referenceState.folder;
    if (folder.IsEmpty() || !IsRelativeReference(reference))
        return InSeparatorsOf(reference, reference.Text());

    if (std::strncmp(reference.Text(), "../", 3) == 0) {
        String up(folder);
        const char* rest = ComponentStart(reference.Text());
        while (*rest && ComponentEnd(rest) - rest == 2 && std::strncmp(rest, "..", 2) == 0) {
            up.RemoveFileName();
            rest = ComponentStart(ComponentEnd(rest));
        }
        // Nothing but steps up names no file; the text stays, so that Locate File shows it.
        if (!*rest)
            return InSeparatorsOf(reference, reference.Text());
        up.Append("\\");
        up.Append(rest);
        return InSeparatorsOf(up, folder.Text());
    }

    String resolved(folder);
    if (resolved.Text()[resolved.GetLength() - 1] != '/')
        resolved.Append("/");
    resolved.Append(reference);
    return InSeparatorsOf(resolved, folder.Text());
}
