// A serial line to a device, as the capture readers use one: opened exclusively, set to a
// rate with 8 data bits, no parity, 1 stop bit and XON/XOFF flow control, then polled with
// blocking reads and writes that wait at most a given time. The desktop application installs
// its form; without it (tests, command-line runs) no device can be opened.
#pragma once

#include <memory>
#include <string>

class SerialLink {
public:
    virtual ~SerialLink() = default;

    // Opens the device for reading and writing, shared with no other program, with a read
    // buffer of 4096 bytes. False when it is absent, in use or no serial device.
    virtual bool Open(const std::string& devicePath) = 0;
    // The line settings at `baudRate`, then DTR raised and RTS on. False when the device refuses
    // a setting; modem lines that the device lacks are no failure.
    virtual bool Configure(int baudRate) = 0;
    // Throws away what waits to be read or written.
    virtual void Purge() = 0;
    // Waits up to `timeoutMilliseconds` for a first byte unless some already wait, then takes
    // everything that has arrived, at most `size` bytes. The count read; 0 after a time-out or
    // an error.
    virtual int Read(char* buffer, int size, int timeoutMilliseconds) = 0;
    // Writes and waits up to `timeoutMilliseconds` for the bytes to leave. The count that left;
    // 0 when none did.
    virtual int Write(const char* data, int size, int timeoutMilliseconds) = 0;
    // Lowers DTR, purges and closes; nothing when the link is not open.
    virtual void Close() = 0;
};

using SerialLinkFactory = std::unique_ptr<SerialLink> (*)();

// A closed link of the installed kind.
std::unique_ptr<SerialLink> CreateSerialLink();
// Installs the kind of link CreateSerialLink makes; null restores the headless one, which opens
// nothing.
void InstallSerialLinkFactory(SerialLinkFactory factory);

// The device a port name stands for: "COMn" (any case, n from 1) is /dev/ttyS(n-1); any other
// text is a device path as it is given.
std::string SerialDevicePath(const std::string& portName);
