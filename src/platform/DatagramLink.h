// The datagram sockets a capture device is reached through: one socket that receives on a
// port, one that sends to the device's address. The desktop shell installs the form that
// talks to the network; without it (headless runs, tests of the engine) nothing opens.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class DatagramLink {
public:
    // Closes whatever is open.
    virtual ~DatagramLink() = default;

    enum class Opened { Open, PortInUse, Failed };
    // Binds the receiving socket to any IPv4 address at `port`, sharing the address with other
    // sockets of the machine that share it too (one bound to a single address is preferred to
    // it). PortInUse when a socket that does not share holds the port.
    virtual Opened OpenReceiver(int port) = 0;
    // An unbound sending socket connected to the dotted IPv4 `address` at `port`.
    virtual bool OpenSender(const std::string& address, int port) = 0;
    // Sends `size` bytes as one datagram; false when they were not sent.
    virtual bool Send(const char* data, std::size_t size) = 0;

    enum class Received { Nothing, Datagram, Dropped };
    // Where a datagram came from: the dotted IPv4 address (empty for any other kind) and the
    // port.
    struct Sender {
        std::string address;
        int port = 0;
    };
    // Takes the next datagram waiting at the receiving socket, never waiting for one: its bytes
    // into `buffer`, their count into `size` and where it came from into `sender`. A datagram
    // longer than `capacity` is read and Dropped; Nothing when none waits or the receiver is not
    // open.
    virtual Received Receive(char* buffer, std::size_t capacity, std::size_t& size,
                             Sender& sender) = 0;
};

using DatagramLinkMaker = std::unique_ptr<DatagramLink> (*)();

// A new link from the installed maker; without one a link whose sockets never open.
std::unique_ptr<DatagramLink> MakeDatagramLink();
// Null goes back to the link that never opens.
void InstallDatagramLinkMaker(DatagramLinkMaker maker);
