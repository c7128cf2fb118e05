// libFuzzer target: the IFF ILBM reader on one input.
#include "ImageReaderFuzz.h"

#include "images/Ilbm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzImageReader(ReadIlbmFile, data, size);
}
