// Why a capture stopped short, by name. A reader names the reason where it stops and
// TellCaptureEnd words it, so that every such message of the readers is written in one place.
#pragma once

#include "foundation/String.h"

#include <initializer_list>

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
