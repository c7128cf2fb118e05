/*
 * Carries datagrams over two independent sockets, one bound to a local port for receiving, the
 * other connected to a single IPv4 peer for sending. Send and Receive look at their own socket's
 * state first, so a call before the matching open reports failure or nothing instead of waiting.
 */
#include "framework/UdpDatagramLink.h"

#include <QHostAddress>

#include <vector>

DatagramLink::Opened UdpDatagramLink::OpenReceiver(int port) {
    // Checked before the cast to 16 bits, which would turn 65536 into 0, a port the system picks
    // itself.
    if (port < 1 || port > 65535)
        return Opened::Failed;
    if (receiver_.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port),
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return Opened::Open;
    return receiver_.error() == QAbstractSocket::AddressInUseError ? Opened::PortInUse
                                                                   : Opened::Failed;
}

bool UdpDatagramLink::OpenSender(const std::string& address, int port) {
    QHostAddress host;
    // Only a numeric address parses, so a host name fails here and no lookup is started.
    if (port < 1 || port > 65535 || !host.setAddress(QString::fromStdString(address)) ||
        host.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // A datagram socket connects at once: there is no peer to wait for.
    sender_.connectToHost(host, static_cast<quint16>(port));
    return sender_.state() == QAbstractSocket::ConnectedState;
}

bool UdpDatagramLink::Send(const char* data, std::size_t size) {
    // On a connected datagram socket each write is one datagram to the peer.
    return sender_.state() == QAbstractSocket::ConnectedState &&
           sender_.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
}

DatagramLink::Received UdpDatagramLink::Receive(char* buffer, std::size_t capacity,
                                                std::size_t& size, Sender& sender) {
    size = 0;
    if (receiver_.state() != QAbstractSocket::BoundState || !receiver_.hasPendingDatagrams())
        return Received::Nothing;
    const qint64 pending = receiver_.pendingDatagramSize();
    QHostAddress from;
    quint16 fromPort = 0;
    // With a capacity of 512, a datagram of 512 bytes is delivered and one of 600 dropped. A
    // negative size lands here too, hence the buffer of at least one byte.
    if (pending < 0 || static_cast<std::size_t>(pending) > capacity) {
        // Read whole so that the next datagram comes next, then dropped.
        std::vector<char> discard(static_cast<std::size_t>(pending > 0 ? pending : 1));
        receiver_.readDatagram(discard.data(), static_cast<qint64>(discard.size()));
        return Received::Dropped;
    }
    const qint64 read =
        receiver_.readDatagram(buffer, static_cast<qint64>(capacity), &from, &fromPort);
    if (read < 0)
        return Received::Nothing;
    // An empty datagram arrives as Datagram with size 0; the result, not the size, tells it from
    // Nothing.
    size = static_cast<std::size_t>(read);
    bool isIPv4 = false;
    // An IPv4 address mapped into IPv6 converts as well and is written in dotted form.
    const quint32 ipv4 = from.toIPv4Address(&isIPv4);
    sender.address = isIPv4 ? QHostAddress(ipv4).toString().toStdString() : std::string();
    sender.port = fromPort;
    return Received::Datagram;
}

std::unique_ptr<DatagramLink> UdpDatagramLink::Make() {
    return std::make_unique<UdpDatagramLink>();
}
