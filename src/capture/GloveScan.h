// The data glove's texts read field by field as the runtime library's scan reads them (white
// space skipped before each field), without its locale, and refusing what it would leave
// undefined or turn into a value that cannot be keyed: an integer outside 32 bits, a number
// that is not finite.
#pragma once

#include <cstdint>
#include <string_view>

class GloveScan {
public:
    explicit GloveScan(std::string_view text) : text_(text) {}

    // A word of characters other than white space, passed over; false when none is left.
    bool SkipWord();
    // A decimal integer with an optional sign; false without digits or outside 32 bits.
    bool Integer(std::int32_t& value);
    // A decimal number; false without one or when it is not a finite float.
    bool Number(float& value);
    // How far the fields read so far reach into the text.
    std::size_t Position() const { return at_; }

private:
    void SkipSpace();

    std::string_view text_;
    std::size_t at_ = 0;
};
