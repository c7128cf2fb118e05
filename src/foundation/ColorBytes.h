// The four bytes of a colour as the views and the renderer keep it.
#pragma once

#include <array>
#include <cstdint>

// Red, green, blue and a fourth byte that serves as opacity.
using ColorBytes = std::array<std::uint8_t, 4>;
