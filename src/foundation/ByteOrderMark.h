// UTF-8's byte-order mark, which some editors write at the start of a text file.
#pragma once

#include <string_view>

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
