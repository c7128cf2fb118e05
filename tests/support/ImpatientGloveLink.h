// The desktop's serial link with every read's wait cut to a tenth: a glove that falls silent
// still meets ten empty reads in a row, in one second instead of ten.
#pragma once

#include "framework/SerialPortLink.h"
#include "platform/SerialLink.h"

#include <memory>
#include <string>

class ImpatientGloveLink : public SerialLink {
public:
    bool Open(const std::string& devicePath) override { return link_->Open(devicePath); }
    bool Configure(int baudRate) override { return link_->Configure(baudRate); }
    void Purge() override { link_->Purge(); }
    int Read(char* buffer, int size, int timeoutMilliseconds) override {
        return link_->Read(buffer, size, timeoutMilliseconds / 10);
    }
    int Write(const char* data, int size, int timeoutMilliseconds) override {
        return link_->Write(data, size, timeoutMilliseconds);
    }
    void Close() override { link_->Close(); }

    static std::unique_ptr<SerialLink> Make() { return std::make_unique<ImpatientGloveLink>(); }

private:
    std::unique_ptr<SerialLink> link_ = CreateSerialPortLink();
};
