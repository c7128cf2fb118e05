// The one-line text prompt through the host services.
#include "foundation/StringDialog.h"

#include "foundation/StringMessages.h"
#include "platform/HostServices.h"
#include "platform/ids/StringIds.h"

#include <string>

bool AskString(std::uint16_t promptId, String& value, std::uint16_t captionId) {
    String prompt = LoadStringCopy(promptId);
    String caption = LoadStringCopy(captionId != 0 ? captionId : kStringFrameworkAppTitle);
    // The dialog edits this copy, and `value` is written only after OK, so cancelling leaves it
    // untouched. CStr turns a null String into "", since std::string cannot be built from null.
    std::string text = value.CStr();
    if (!Host().RunStringDialog(prompt.CStr(), caption.CStr(), text))
        return false;
    value = String(text.c_str());
    return true;
}
