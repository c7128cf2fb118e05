#include "framework/SerialPortLink.h"

#include <QSerialPort>
#include <QString>

#include <termios.h>

namespace {

constexpr qint64 kSerialReadBufferSize = 4096;

class SerialPortLink : public SerialLink {
public:
    bool Open(const std::string& devicePath) override {
        Close();
        // A path names the device itself; Qt then neither looks it up nor renames it.
        port_.setPortName(QString::fromStdString(devicePath));
        port_.setReadBufferSize(kSerialReadBufferSize);
        // Qt opens the device exclusively (TIOCEXCL and a lock file).
        return port_.open(QIODevice::ReadWrite);
    }

    bool Configure(int baudRate) override {
        if (!port_.isOpen() || baudRate <= 0)
            return false;
        if (!port_.setBaudRate(baudRate) || !port_.setDataBits(QSerialPort::Data8) ||
            !port_.setParity(QSerialPort::NoParity) || !port_.setStopBits(QSerialPort::OneStop) ||
            !port_.setFlowControl(QSerialPort::SoftwareControl) || !SetFlowCharacters())
            return false;
        // A pseudo-terminal or a bare adapter has no modem lines; that is no failure.
        port_.setDataTerminalReady(true);
        port_.setRequestToSend(true);
        port_.clearError();
        return true;
    }

    void Purge() override {
        if (port_.isOpen())
            port_.clear();
    }

    int Read(char* buffer, int size, int timeoutMilliseconds) override {
        if (!port_.isOpen() || size <= 0)
            return 0;
        if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(timeoutMilliseconds))
            return 0;
        const qint64 read = port_.read(buffer, size);
        return read > 0 ? static_cast<int>(read) : 0;
    }

    int Write(const char* data, int size, int timeoutMilliseconds) override {
        if (!port_.isOpen() || size <= 0)
            return 0;
        const qint64 written = port_.write(data, size);
        if (written <= 0)
            return 0;
        // Hand the bytes to the line at once: a glove that streams faster than it is read fills
        // the read buffer, and a wait for the write then ends as soon as input arrives. Only a
        // line held back (XOFF from the device) leaves bytes to wait for.
        port_.flush();
        if (port_.bytesToWrite() > 0)
            port_.waitForBytesWritten(timeoutMilliseconds);
        const qint64 left = written - port_.bytesToWrite();
        return left > 0 ? static_cast<int>(left) : 0;
    }

    void Close() override {
        if (!port_.isOpen())
            return;
        port_.setDataTerminalReady(false);
        port_.clear();
        port_.close();
    }

    ~SerialPortLink() override { Close(); }

private:
    // Software flow control's XON and XOFF are 0x11 and 0x13, whatever the device held before
    // (the toolkit leaves them as they were, and a pseudo-terminal may hold none).
    bool SetFlowCharacters() {
        termios settings{};
        const int handle = static_cast<int>(port_.handle());
        if (tcgetattr(handle, &settings) != 0)
            return false;
        settings.c_cc[VSTART] = 0x11;
        settings.c_cc[VSTOP] = 0x13;
        return tcsetattr(handle, TCSANOW, &settings) == 0;
    }

    QSerialPort port_;
};

} // namespace

std::unique_ptr<SerialLink> CreateSerialPortLink() {
    return std::make_unique<SerialPortLink>();
}
