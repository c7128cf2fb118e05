// The datagram link of the desktop program on Qt's UDP sockets. A capture runs with no event
// loop, so the sockets are read and written directly, never through their signals.
#pragma once

#include "platform/DatagramLink.h"

#include <QUdpSocket>

class UdpDatagramLink : public DatagramLink {
public:
    Opened OpenReceiver(int port) override;
    bool OpenSender(const std::string& address, int port) override;
    bool Send(const char* data, std::size_t size) override;
    Received Receive(char* buffer, std::size_t capacity, std::size_t& size,
                     Sender& sender) override;

    // The maker the program installs.
    static std::unique_ptr<DatagramLink> Make();

private:
    QUdpSocket receiver_;
    QUdpSocket sender_;
};
