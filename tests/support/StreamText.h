// Memory streams seen as text in the tests.
#pragma once

#include "foundation/MemoryStream.h"
#include "foundation/VeskStream.h"

#include <string>

inline std::string TextOf(const MemoryStream& stream) {
    return std::string(stream.Data() ? stream.Data() : "", stream.Size());
}

// Makes `stream` a read stream over `text`.
inline void ReadFrom(MemoryStream& stream, const std::string& text) {
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
}
