// Texts and message boxes in the program's String, and fitting a path to a window.
#include "foundation/StringMessages.h"

#include "platform/ids/StringIds.h"

String LoadStringCopy(int id) {
    return String(LoadStringText(id).c_str());
}

String FormatString1(const String& text, const String& value) {
    String result(text);
    // Works on a copy, leaving the caller's text intact. A "%1" inside `value` stays as it is,
    // because ReplaceAll continues after what it inserted.
    result.ReplaceAll("%1", value);
    return result;
}

int ShowMessage(const String& text, int kind, int captionId) {
    return ShowMessageText(text.CStr(), kind, captionId);
}

int ShowMessageById(int textId, int kind, int captionId) {
    return ShowMessageText(LoadStringText(textId), kind, captionId);
}

void ShowOutOfMemory() {
    ShowMessageById(kStringOutOfMemory, kMessageInformation);
}

String FitTextToWidth(const String& text, int width,
                      const std::function<int(const String&)>& measure) {
    String name = text.GetFileName();
    String current(text);
    // Stops at the bare file name even when that is still too wide.
    while (measure(current) > width && !current.Equals(name)) {
        int length = current.GetLength();
        // Always shortens the original, not the previous result, so "..." is never abbreviated
        // again. Asking for one character less than the current length makes each round shorter.
        String shorter = text.AbbreviatePath(length - 1, true);
        // A path whose folders are already gone cannot shrink further.
        if (shorter.GetLength() >= length)
            break;
        current = shorter;
    }
    return current;
}

String FitTextToWindow(const String& text, HostWindow window) {
    HostServices& host = Host();
    // The extra 1 lets a text exceed the client width by one: at 200, a text measuring 201 is kept
    // whole.
    return FitTextToWidth(text, host.ClientWidth(window) + 1, [&](const String& shown) {
        return host.TextWidth(window, shown.CStr());
    });
}
