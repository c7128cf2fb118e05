/*
 * Turns the outcome of a capture into an answer number and the message boxes that explain it. A
 * reader builds the outcome through one of the two factories, may append notes or change the
 * answer, and returns it by value; nothing is shown until Tell runs. Tell then walks the stored
 * reasons in order, looks up the text for each, fills in its arguments and shows it, passing over
 * reasons that have no text.
 */
#include "capture/CaptureEnd.h"

#include "foundation/StringMessages.h"
#include "platform/ids/StringIds.h"

#include <cstddef>
#include <string>

namespace {

// The message of a reason; null for the ends that nothing is said of.
const char* CaptureEndText(CaptureEndReason reason) {
    // Every enumerator has its own case and there is no default, so a compiler that warns about
    // unhandled enumerators can point out a new reason that lacks one. Without a case it would
    // reach the final return and stay silent.
    switch (reason) {
    case CaptureEndReason::Finished:
    case CaptureEndReason::Escape:
    case CaptureEndReason::Cancelled:
    case CaptureEndReason::NoDriver:
    case CaptureEndReason::ScriptUnread:
    case CaptureEndReason::HandCalibrationUnread:
    case CaptureEndReason::DataUnreadable:
    case CaptureEndReason::SensorBonesNotMade:
    case CaptureEndReason::TrackerLinkNotOpen:
    case CaptureEndReason::BadFrameHeader:
    case CaptureEndReason::MalformedFrame:
    case CaptureEndReason::FrameNotApplied:
        return nullptr;
    case CaptureEndReason::NoSingleFrameSupport:
        return "No Single Frame Support";
    case CaptureEndReason::GlovePortNotOpened:
        return "Can Not Open Comm Port.";
    case CaptureEndReason::GlovePortNotConfigured:
        return "Can Not Configure Comm Port.";
    case CaptureEndReason::GloveRequestNotSent:
        return "Can Not Write To Comm Port.";
    case CaptureEndReason::GloveSilent:
        return "Glove is not receiving Data.";
    case CaptureEndReason::GloveBaudRateInvalid:
        return "Invalid Glove Baud Rate in %1: %2";
    case CaptureEndReason::DataStillBeingWritten:
        return "Tracker data file still being written: %1";
    case CaptureEndReason::DataEmpty:
        return "Tracker data file is empty: %1";
    case CaptureEndReason::DataDamaged:
        return "Tracker data damaged at line %1; the replay stopped there.";
    case CaptureEndReason::TrackerPortInvalid:
        return "Invalid UltraTrak Port in %1: %2";
    case CaptureEndReason::TrackerPortInUse:
        return "UltraTrak Port %1 is in use by another program.";
    case CaptureEndReason::TrackerPortNotOpened:
        return "Can Not Open UltraTrak Port %1.";
    case CaptureEndReason::TrackerAddressInvalid:
        return "Invalid UltraTrak Address: %1";
    case CaptureEndReason::TrackerQuiet:
        return "The UltraTrak tracker went quiet: no frame came from %1 to port %2 for 2 seconds.";
    case CaptureEndReason::TrackerQuietOnDefaultPort:
        return "The UltraTrak tracker went quiet: no frame came from %1 to port %2 for 2 seconds."
               " The port is the default: %3 gives no UltraTrak Port.";
    case CaptureEndReason::TrackerTwoSenders:
        return "Two programs sent frames from the UltraTrak Address %1, from ports %2 and %3; each "
               "step took the newest frame, whichever sent it.";
    }
    return nullptr;
}

void Say(CaptureEndReason reason, const std::vector<String>& arguments) {
    const char* c = CaptureEndText(reason);
    if (!c)
        return;
    // One pass over the text, so that an argument holding "%2" (a file's name) stays as it is.
    std::string text;
    for (; *c; ++c) {
        // The digit counts from 1 and the vector from 0, so "%2" gives index 1. Reading c[1] stays
        // in bounds because c[0] is not the terminator.
        const auto index = static_cast<std::size_t>(c[1] - '1');
        // A marker with no matching argument is copied as it stands: with one argument, "%1: %2"
        // keeps its "%2". Only one digit is read, so markers end at %9.
        if (c[0] == '%' && c[1] >= '1' && index < arguments.size()) {
            text += arguments[index].CStr();
            // Steps onto the digit; the loop's own increment then passes it.
            ++c;
        } else {
            text += *c;
        }
    }
    ShowMessage(String(text.c_str()), kMessageInformation, kStringFrameworkAppTitle);
}

} // namespace

// The list starts with exactly one entry and nothing removes entries, which keeps front() in
// Reason valid.
CaptureEnd::CaptureEnd(int answer, CaptureEndReason reason, std::initializer_list<String> arguments)
    : answer_(answer), said_{{reason, std::vector<String>(arguments)}} {}

CaptureEnd CaptureEnd::Ended(CaptureEndReason reason, std::initializer_list<String> arguments) {
    return CaptureEnd(1, reason, arguments);
}

CaptureEnd CaptureEnd::Failed(CaptureEndReason reason, std::initializer_list<String> arguments) {
    return CaptureEnd(0, reason, arguments);
}

// Works on a copy, so the reason and any notes carry over and this object keeps its answer.
CaptureEnd CaptureEnd::WithAnswer(int answer) const {
    CaptureEnd answered = *this;
    answered.answer_ = answer;
    return answered;
}

void CaptureEnd::Also(CaptureEndReason note, std::initializer_list<String> arguments) {
    said_.push_back({note, std::vector<String>(arguments)});
}

void CaptureEnd::Tell() const {
    for (const Saying& saying : said_)
        Say(saying.reason, saying.arguments);
}
