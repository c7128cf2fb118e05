// Message boxes and string-table texts through the host services.
#include "app/ShellMessages.h"

#include "platform/HostServices.h"
#include "platform/StringTable.h"

#include <string>

// Fetches texts from the string table and hands them, with a caption from the same table, to the
// host's message box. An id without a text yields a readable error string, so callers get no
// failure to check.
String LoadStringCopy(int id) {
    if (const char* text = FindStringText(id))
        return String(text);
    String missing("Error Loading String: ");
    missing.Append(String(id));
    return missing;
}

String FormatString1(const String& text, const String& value) {
    String result(text);
    result.ReplaceAll("%1", value);
    return result;
}

int ShowMessage(const String& text, int kind, int captionId) {
    return Host().ShowMessage(text.CStr(), kind, LoadStringCopy(captionId).CStr());
}
