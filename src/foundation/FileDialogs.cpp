// The open-file dialog through the host services.
#include "foundation/FileDialogs.h"

#include "foundation/ShellMessages.h"
#include "platform/HostServices.h"

#include <string>

bool RunOpenDialog(const String& title, const String& filter, String& name,
                   const String& defaultExtension) {
    FileDialogRequest request;
    request.title = title.CStr();
    request.filter = filter.CStr();
    request.defaultExtension = defaultExtension.CStr();
    std::string path = name.CStr();
    if (!Host().RunFileDialog(request, path))
        return false;
    name = path.c_str();
    return true;
}

bool RunFileDialogById(int titleId, int filterId, String& path, const String& defaultExtension) {
    // The dialogs run on the user-interface thread only.
    static String lastName;
    String name = path.IsEmpty() ? lastName : path;
    if (!RunOpenDialog(LoadStringCopy(titleId), LoadStringCopy(filterId), name, defaultExtension))
        return false;
    lastName = name;
    path = name;
    return true;
}
