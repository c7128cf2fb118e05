// The serial link's port names, and the link a machine without the desktop program has.
#include "platform/SerialLink.h"

#include <gtest/gtest.h>

namespace {

// Checks how a port name becomes a device path, and that the link CreateSerialLink returns here
// refuses to open and then moves no bytes.
TEST(SerialLinkNames, ComPortsAreSerialDevicesAndOtherNamesPaths) {
    // COM in either case plus a number n gives ttyS(n-1), so com12 becomes ttyS11. Zero, a leading
    // zero, a sign or trailing letters leave the name as it was.
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"COM2", "/dev/ttyS1"},
        {"com12", "/dev/ttyS11"},
        {"COM0", "COM0"},
        {"COM", "COM"},
        {"COM01", "COM01"},
        {"COM2x", "COM2x"},
        {"COM-1", "COM-1"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(SerialDevicePath(name), path) << name;
}

TEST(SerialLinkHeadless, NothingOpens) {
    std::unique_ptr<SerialLink> link = CreateSerialLink();
    EXPECT_FALSE(link->Open("/dev/ptmx"));
    char byte = 'g';
    EXPECT_EQ(link->Write(&byte, 1, 0), 0);
    EXPECT_EQ(link->Read(&byte, 1, 0), 0);
}

} // namespace
