// libFuzzer target: the PICT reader on one input.
#include "ImageReaderFuzz.h"

#include "images/Pict.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImageReader(ReadPictFile, data, size);
}
