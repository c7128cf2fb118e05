// Why a capture stopped short, by name. A reader names the reason where it stops and
// TellCaptureEnd words it, so that every such message of the readers is written in one place.
#pragma once

#include "foundation/String.h"

#include <initializer_list>
#include <optional>
#include <vector>

enum class CaptureEnd {
    NoSingleFrameSupport,
    // The glove's serial port.
    GlovePortNotOpened,
    GlovePortNotConfigured,
    GloveRequestNotSent,
    GloveSilent,
    // A replayed data file, named by the argument.
    DataStillBeingWritten,
    DataEmpty,
    // The argument: the line of the damage.
    DataDamaged,
    // The tracker's port, then for the address its text.
    TrackerPortInUse,
    TrackerPortNotOpened,
    TrackerAddressInvalid,
    // The arguments: the address, the port and, on the default port, the settings file.
    TrackerQuiet,
    TrackerQuietOnDefaultPort,
};

// Shows the reason's message, each %N of its text replaced by the Nth argument.
void TellCaptureEnd(CaptureEnd reason, std::initializer_list<String> arguments = {});

// Why a capture ends, kept from where a reader finds it out until the reader has let go of its
// device: a message box waits for the person, and the device must not wait with it (the tracker
// still streaming to a port still bound, a serial port still held).
class PendingCaptureEnd {
public:
    // The first reason noted is the one told.
    void Note(CaptureEnd reason, std::initializer_list<String> arguments = {});
    // Tells the reason noted, if any, and forgets it.
    void Tell();
    void Clear();

private:
    std::optional<CaptureEnd> reason_;
    std::vector<String> arguments_;
};
