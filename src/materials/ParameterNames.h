// The parameter names of the node classes, loaded from the string table once per class.
#pragma once

#include "foundation/StringMessages.h"

#include <array>
#include <cstddef>

template <std::size_t Count>
std::array<String, Count> LoadParameterNames(const std::array<int, Count>& stringIds) {
    std::array<String, Count> names;
    for (std::size_t i = 0; i < Count; ++i)
        names[i] = LoadStringCopy(stringIds[i]);
    return names;
}
