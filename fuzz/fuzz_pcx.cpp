// libFuzzer target: the PCX reader on one input.
#include "ImageReaderFuzz.h"

#include "images/Pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImageReader(ReadPcxFile, data, size);
}
