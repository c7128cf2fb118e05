// libFuzzer target: the Targa reader on one input.
#include "ImageReaderFuzz.h"

#include "images/Targa.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImageReader(ReadTargaFile, data, size);
}
