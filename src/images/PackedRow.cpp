// ByteRun1 rows: a signed header h, then h + 1 literal bytes (h >= 0) or one byte repeated
// 1 - h times (h < 0); -128 is never written and is skipped when read.
#include "images/PackedRow.h"

#include <cstring>

namespace {

// The longest packet a header can state: 127 means 128 literals, -127 a run of 128.
constexpr std::size_t kMaxPacket = 128;

std::size_t EmitLiteral(const std::uint8_t* bytes, std::size_t count, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(count - 1);
    std::memcpy(out + 1, bytes, count);
    return count + 1;
}

std::size_t EmitRun(std::uint8_t value, std::size_t count, std::uint8_t* out) {
    // A run of 3 gives 1 - 3 = -2, stored as 0xFE; 128 gives -127, so -128 never comes out.
    out[0] = static_cast<std::uint8_t>(1 - static_cast<int>(count));
    out[1] = value;
    return 2;
}

} // namespace

// Scans once, holding bytes back until they prove to be literals or a run: 5 6 6 6 becomes the
// literal 00 05, then the run FE 06.
std::size_t PackRow(const std::uint8_t* source, std::uint8_t* destination, std::size_t n) {
    if (n == 0)
        return 0;
    // The pending bytes are source[start .. start + length); runStart is the offset inside them
    // where the current stretch of equal bytes began.
    std::size_t start = 0;
    std::size_t length = 1;
    std::size_t runStart = 0;
    bool runMode = false;
    std::uint8_t previous = source[0];
    std::size_t out = 0;

    for (std::size_t i = 1; i < n; ++i) {
        std::uint8_t c = source[i];
        ++length;
        if (!runMode) {
            // Here c is the 129th pending byte, so the 128 before it go out and c opens the next
            // packet.
            if (length > kMaxPacket) {
                out += EmitLiteral(source + start, length - 1, destination + out);
                start = i;
                length = 1;
                runStart = 0;
            } else if (c == previous) {
                // Inside a literal it takes a third equal byte to break off, since a pair saves
                // nothing as its own run. The literal then ends at runStart, where the run's count
                // begins.
                if (length - runStart >= 3) {
                    if (runStart > 0)
                        out += EmitLiteral(source + start, runStart, destination + out);
                    runMode = true;
                } else if (runStart == 0) {
                    // Two equal bytes cost the same as a run as they do as a literal.
                    runMode = true;
                }
            } else {
                runStart = length - 1;
            }
        } else if (c != previous || length - runStart > kMaxPacket) {
            // length already includes c, which belongs to the next packet, hence the minus 1.
            out += EmitRun(previous, length - 1 - runStart, destination + out);
            start = i;
            length = 1;
            runStart = 0;
            runMode = false;
        }
        previous = c;
    }
    // At least one byte is still pending after the loop, so the last packet is written here.
    if (runMode)
        out += EmitRun(previous, length - runStart, destination + out);
    else
        out += EmitLiteral(source + start, length, destination + out);
    return out;
}

bool UnpackRow(const std::uint8_t*& source, std::uint8_t*& destination, std::ptrdiff_t sourceBytes,
               std::ptrdiff_t destinationBytes) {
    while (destinationBytes > 0) {
        if (--sourceBytes < 0)
            return true;
        int h = static_cast<std::int8_t>(*source++);
        if (h >= 0) {
            std::ptrdiff_t count = h + 1;
            // Checked before the copy, so a packet that does not fit is never written in part.
            if (count > sourceBytes || count > destinationBytes)
                return true;
            std::memcpy(destination, source, count);
            source += count;
            destination += count;
            sourceBytes -= count;
            destinationBytes -= count;
        } else if (h != -128) {
            std::ptrdiff_t count = 1 - h;
            // The decrement accounts for the value byte that follows the header.
            if (--sourceBytes < 0 || count > destinationBytes)
                return true;
            std::memset(destination, *source++, count);
            destination += count;
            destinationBytes -= count;
        }
    }
    return false;
}

// Steps from header to header without unpacking, keeping x relative to the current packet. In 00
// 05 FE 06, x = 2 becomes 1 after the literal and falls in the run, giving 6.
std::uint8_t GetPackedSample(const std::uint8_t* packedRow, int x) {
    const std::uint8_t* packet = packedRow;
    for (;;) {
        int h = static_cast<std::int8_t>(*packet);
        if (h < 0) {
            int count = 1 - h;
            if (x < count)
                return packet[1];
            x -= count;
            packet += 2;
        } else {
            int count = h + 1;
            if (x < count)
                return packet[1 + x];
            x -= count;
            packet += h + 2;
        }
    }
}
