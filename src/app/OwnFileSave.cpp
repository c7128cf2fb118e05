/*
 * Saves an object to its own file, updating the recent files and the project's change mark only
 * after success, and asks for a file name until a free one is chosen or the user cancels.
 */
#include "app/OwnFileSave.h"

#include "app/Project.h"
#include "app/VeskApp.h"
#include "foundation/FileDialogs.h"
#include "foundation/MemoryStream.h"
#include "foundation/StringMessages.h"
#include "foundation/VeskObject.h"
#include "platform/WaitCursor.h"
#include "platform/ids/StringIds.h"

bool SaveOwnFile(VeskObject& object) {
    if (object.IsEmbedded())
        return false;
    WaitCursor wait;
    // This stream is dropped on return; nothing here reads it.
    MemoryStream scratch;
    if (!object.Save(scratch))
        return false;
    GetApp().AddToRecentFileList(object.GetName());
    if (Project* project = GetCurrentProject())
        project->ForgetChangesSavedElsewhere();
    return true;
}

bool AskOwnFileName(const OwnFileDialog& dialog, String& path,
                    const std::function<bool(const String&)>& titleTaken) {
    String extension(dialog.extension);
    for (;;) {
        if (!RunFileDialog(dialog.titleId, dialog.filterId, path, extension,
                           String(dialog.keyWord)))
            return false;
        if (!titleTaken(path))
            return true;
        // The path still holds the refused name, so the next dialog starts from it.
        ShowMessage(FormatString1(LoadStringCopy(kStringFileTitleInUse), path),
                    kMessageInformation);
    }
}
