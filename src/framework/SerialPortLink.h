// The desktop form of the serial link, on Qt's serial port. Reads and writes wait with the
// port's own blocking calls, since no event loop runs while a capture polls its device.
#pragma once

#include "platform/SerialLink.h"

#include <memory>

std::unique_ptr<SerialLink> CreateSerialPortLink();
