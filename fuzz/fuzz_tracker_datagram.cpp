// libFuzzer target: the network tracker's datagrams read into a sample table with guards on
// both sides. The text is read in place as the driver reads its receive buffer; nothing is
// written outside the table, and the answer is one of the three results.
#include "capture/CalibrationScript.h"
#include "capture/TrackerDatagram.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    SensorSample guarded[kSensorSampleCount + 2];
    guarded[0].used = 0x5a5a;
    guarded[kSensorSampleCount + 1].used = 0x5a5a;
    float offsets[kTransmitterOffsetCount];
    for (int i = 0; i < kTransmitterOffsetCount; ++i)
        offsets[i] = static_cast<float>(i) - 4.5f;
    const int result = ReadTrackerDatagram(text.data(), guarded + 1, offsets);
    if (result != kDatagramBadHeader && result != kDatagramRead && result != kDatagramMalformed)
        std::abort();
    if (guarded[0].used != 0x5a5a || guarded[kSensorSampleCount + 1].used != 0x5a5a ||
        guarded[0].position[0] != 0 || guarded[kSensorSampleCount + 1].position[0] != 0)
        std::abort();
    // The splitter gives back every character it wrote over but the last token's end.
    if (text.back() != '\0')
        std::abort();
    return 0;
}
