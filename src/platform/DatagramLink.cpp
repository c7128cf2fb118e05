/*
 * Hands out datagram links from an installed maker function, or, when no maker is set, a closed
 * link that opens, sends and receives nothing.
 */
#include "platform/DatagramLink.h"

namespace {

class ClosedDatagramLink : public DatagramLink {
public:
    Opened OpenReceiver(int /*port*/) override { return Opened::Failed; }
    bool OpenSender(const std::string& /*address*/, int /*port*/) override { return false; }
    bool Send(const char* /*data*/, std::size_t /*size*/) override { return false; }
    Received Receive(char* /*buffer*/, std::size_t /*capacity*/, std::size_t& size,
                     Sender& /*sender*/) override {
        size = 0;
        return Received::Nothing;
    }
};

DatagramLinkMaker installedMaker = nullptr;

} // namespace

std::unique_ptr<DatagramLink> MakeDatagramLink() {
    if (installedMaker)
        return installedMaker();
    return std::make_unique<ClosedDatagramLink>();
}

// Affects later MakeDatagramLink calls only; links handed out before stay as they are.
void InstallDatagramLinkMaker(DatagramLinkMaker maker) {
    installedMaker = maker;
}
