// The network tracker ("UltraTrak"): asked to stream with "[RUN]\n", it sends one datagram per
// frame to the port of "UltraTrak Port"; each is read into the driver's samples, calibrated by
// the model's script and keyed, paced by the capture rate, until the capture is stopped or the
// tracker falls silent; then "[STOP]\n". Datagrams from any address but "UltraTrak Address"
// are dropped.
#pragma once

#include "capture/CaptureEnd.h"
#include "foundation/String.h"

#include <cstddef>
#include <optional>

// The "Capture Driver" operations: answered 1 when nothing failed, else 0 (the keys made stay).
// Each lets go of the link before it returns.
CaptureEnd UltraTrakStart(const String& modelName);
CaptureEnd UltraTrakCaptureFrame(const String& modelName);

// Reads the script, opens the link and sends "[RUN]\n"; the end when anything failed: a port
// that cannot be one, a port in use, a receiver that does not open and an address that is not a
// dotted IPv4 address are said. The caller closes with UltraTrakClose whatever it gives: a failed
// open may leave the receiver open.
std::optional<CaptureEnd> UltraTrakOpen(const String& modelName);
// Empties the operation list, sends "[STOP]\n" when the sender is open, closes the link.
void UltraTrakClose();
// Reads a frame and calibrates it; the end when it did not: no datagram came (said), its header
// was bad, a record line was malformed (MalformedFrame: a sequence skips the frame) or the
// calibration failed.
std::optional<CaptureEnd> UltraTrakReadFrame();
// Waits up to 2 seconds of the clock for a datagram from the tracker whose length field equals
// its size, then reads the others waiting behind it and keeps the newest such one; 1 with it in
// `buffer` (zero-terminated, `size` + 1 bytes), else 0.
int UltraTrakReceive(char* buffer, std::size_t size);
// Sends the text as one datagram; 1 when it went.
int UltraTrakSend(const char* text);

// "UltraTrak Address" of the profile, "127.0.0.1" when it is missing.
String ReadUltraTrakAddress();
// Whether `text` is four decimal numbers 0 to 255 parted by dots; the address as one number.
bool ParseDottedIPv4(const char* text, unsigned long& address);
