/*
 * Makes serial links through one replaceable factory pointer and turns port names into device
 * paths. Until another factory is installed, the links made here refuse to open and move no bytes,
 * so callers follow their ordinary path for an absent device. Installing a factory affects only
 * links made afterwards.
 */
#include "platform/SerialLink.h"

#include <charconv>

namespace {

// What a machine without a desktop serial service has: no device ever opens.
class HeadlessSerialLink : public SerialLink {
public:
    bool Open(const std::string&) override { return false; }
    bool Configure(int) override { return false; }
    void Purge() override {}
    int Read(char*, int, int) override { return 0; }
    int Write(const char*, int, int) override { return 0; }
    void Close() override {}
};

std::unique_ptr<SerialLink> CreateHeadlessSerialLink() {
    return std::make_unique<HeadlessSerialLink>();
}

// Never null: it starts with the headless factory and a null install puts that back, so
// CreateSerialLink calls it unchecked.
SerialLinkFactory installedFactory = &CreateHeadlessSerialLink;

} // namespace

std::unique_ptr<SerialLink> CreateSerialLink() {
    return installedFactory();
}

void InstallSerialLinkFactory(SerialLinkFactory factory) {
    installedFactory = factory ? factory : &CreateHeadlessSerialLink;
}

std::string SerialDevicePath(const std::string& portName) {
    if (portName.size() > 3 && (portName[0] == 'C' || portName[0] == 'c') &&
        (portName[1] == 'O' || portName[1] == 'o') && (portName[2] == 'M' || portName[2] == 'm')) {
        const char* first = portName.data() + 3;
        const char* last = portName.data() + portName.size();
        unsigned number = 0;
        auto [end, error] = std::from_chars(first, last, number);
        // "COM10" becomes "/dev/ttyS9". "COM0", "COM01", "COM3x" and a number too large for
        // unsigned come back unchanged.
        if (error == std::errc() && end == last && number >= 1 && *first != '0')
            return "/dev/ttyS" + std::to_string(number - 1);
    }
    return portName;
}
