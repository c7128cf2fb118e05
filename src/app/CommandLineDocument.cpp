// The document types that a command-line file is handed to, by extension.
#include "app/CommandLineDocument.h"

#include "app/Project.h"
#include "app/ShellMessages.h"

namespace {

constexpr const char* kNoDocumentType = "No document type opens %1.";

} // namespace

bool OpenCommandLineDocument(const String& path) {
    String extension = path.GetFileName().GetExtension();
    if (extension.Equals("prj"))
        return OpenProjectFile(path);
    ShowMessage(FormatString1(kNoDocumentType, path), kMessageInformation);
    return false;
}
