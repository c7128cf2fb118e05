#include "capture/CaptureEnd.h"

#include "foundation/StringMessages.h"
#include "platform/ids/StringIds.h"

#include <cstddef>
#include <string>
#include <utility>

namespace {

const char* CaptureEndText(CaptureEnd reason) {
    switch (reason) {
    case CaptureEnd::NoSingleFrameSupport:
        return "No Single Frame Support";
    case CaptureEnd::GlovePortNotOpened:
        return "Can Not Open Comm Port.";
    case CaptureEnd::GlovePortNotConfigured:
        return "Can Not Configure Comm Port.";
    case CaptureEnd::GloveRequestNotSent:
        return "Can Not Write To Comm Port.";
    case CaptureEnd::GloveSilent:
        return "Glove is not receiving Data.";
    case CaptureEnd::DataStillBeingWritten:
        return "Tracker data file still being written: %1";
    case CaptureEnd::DataEmpty:
        return "Tracker data file is empty: %1";
    case CaptureEnd::DataDamaged:
        return "Tracker data damaged at line %1; the replay stopped there.";
    case CaptureEnd::TrackerPortInUse:
        return "UltraTrak Port %1 is in use by another program.";
    case CaptureEnd::TrackerPortNotOpened:
        return "Can Not Open UltraTrak Port %1.";
    case CaptureEnd::TrackerAddressInvalid:
        return "Invalid UltraTrak Address: %1";
    case CaptureEnd::TrackerQuiet:
        return "The UltraTrak tracker went quiet: no frame came from %1 to port %2 for 2 seconds.";
    case CaptureEnd::TrackerQuietOnDefaultPort:
        return "The UltraTrak tracker went quiet: no frame came from %1 to port %2 for 2 seconds."
               " The port is the default: %3 gives no UltraTrak Port.";
    }
    return "";
}

void TellCaptureEndWith(CaptureEnd reason, const String* arguments, std::size_t count) {
    // One pass over the text, so that an argument holding "%2" (a file's name) stays as it is.
    std::string text;
    for (const char* c = CaptureEndText(reason); *c; ++c) {
        const auto index = static_cast<std::size_t>(c[1] - '1');
        if (c[0] == '%' && c[1] >= '1' && index < count) {
            text += arguments[index].CStr();
            ++c;
        } else {
            text += *c;
        }
    }
    ShowMessage(String(text.c_str()), kMessageInformation, kStringFrameworkAppTitle);
}

} // namespace

void TellCaptureEnd(CaptureEnd reason, std::initializer_list<String> arguments) {
    TellCaptureEndWith(reason, arguments.begin(), arguments.size());
}

void PendingCaptureEnd::Note(CaptureEnd reason, std::initializer_list<String> arguments) {
    if (reason_)
        return;
    reason_ = reason;
    arguments_.assign(arguments.begin(), arguments.end());
}

void PendingCaptureEnd::Tell() {
    if (!reason_)
        return;
    const CaptureEnd reason = *reason_;
    const std::vector<String> arguments = std::move(arguments_);
    Clear();
    TellCaptureEndWith(reason, arguments.data(), arguments.size());
}

void PendingCaptureEnd::Clear() {
    reason_.reset();
    arguments_.clear();
}
