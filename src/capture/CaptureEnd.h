// Why a capture ended, with what its message needs: what every capture reader returns. The
// capture's top tells it once, after the reader let go of its device and the capture's state was
// restored: a message box waits for the person, and neither the device (the tracker streaming to
// a port still bound, a serial port still held) nor the status bar should wait with it.
#pragma once

#include "foundation/String.h"

#include <initializer_list>
#include <vector>

enum class CaptureEndReason {
    // Ends that nothing is said of.
    // The data ran out, or the frame asked for was taken.
    Finished,
    // The person's Escape, or anything else that ended the capture.
    Escape,
    // The choice of the data file was cancelled.
    Cancelled,
    // "Capture Driver" names no reader.
    NoDriver,
    // The calibration script or the glove's hand calibration did not read; their readers said
    // why as they read.
    ScriptUnread,
    HandCalibrationUnread,
    // The data file chosen cannot be opened.
    DataUnreadable,
    // The sensor bones could not be made.
    SensorBonesNotMade,
    // The tracker's sender could not be set up, or no link was open to read from.
    TrackerLinkNotOpen,
    // A tracker frame whose header does not read.
    BadFrameHeader,
    // A tracker frame with a malformed record line: a sequence skips it.
    MalformedFrame,
    // A frame whose calibration or keys could not be stored.
    FrameNotApplied,

    // Ends that are said, each %N of the text replaced by the Nth argument.
    NoSingleFrameSupport,
    // The glove's serial port.
    GlovePortNotOpened,
    GlovePortNotConfigured,
    GloveRequestNotSent,
    GloveSilent,
    // The arguments: where "Glove Baud Rate" stands (the file, and its line when known), its
    // value.
    GloveBaudRateInvalid,
    // A replayed data file, named by the argument.
    DataStillBeingWritten,
    DataEmpty,
    // The argument: the line of the damage.
    DataDamaged,
    // The arguments: where the entry stands (the file, and its line when known), its value.
    TrackerPortInvalid,
    // The tracker's port, then for the address its text.
    TrackerPortInUse,
    TrackerPortNotOpened,
    TrackerAddressInvalid,
    // The arguments: the address, the port and, on the default port, the settings file.
    TrackerQuiet,
    TrackerQuietOnDefaultPort,

    // Said after the end's own message, not an end of its own. The arguments: the address and
    // the two senders' ports.
    TrackerTwoSenders,
};

class CaptureEnd {
public:
    // An end the reader answers 1 for (it ended as it should, or as the person asked), and one it
    // answers 0 for.
    static CaptureEnd Ended(CaptureEndReason reason, std::initializer_list<String> arguments = {});
    static CaptureEnd Failed(CaptureEndReason reason, std::initializer_list<String> arguments = {});

    // The same end, answered otherwise.
    CaptureEnd WithAnswer(int answer) const;
    // A further fact of the capture, said after the end's own message.
    void Also(CaptureEndReason note, std::initializer_list<String> arguments);

    CaptureEndReason Reason() const { return said_.front().reason; }
    // What the capture's entry point answers: non-zero when the reader succeeded.
    int Answer() const { return answer_; }
    // Shows the message of the reason, if it has one, then those of the further facts.
    void Tell() const;

private:
    struct Saying {
        CaptureEndReason reason;
        std::vector<String> arguments;
    };

    CaptureEnd(int answer, CaptureEndReason reason, std::initializer_list<String> arguments);

    int answer_;
    // The reason first.
    std::vector<Saying> said_;
};
