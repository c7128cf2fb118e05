// Memory streams seen as text in the tests.
#pragma once

#include "foundation/MemoryStream.h"
#include "foundation/VeskObject.h"
#include "foundation/VeskStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline std::string TextOf(const MemoryStream& stream) {
    return std::string(stream.Data() ? stream.Data() : "", stream.Size());
}

// Lines given with "\n" as the files hold them, with "\r\n".
inline std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Makes `stream` a read stream over `text`.
inline void ReadFrom(MemoryStream& stream, const std::string& text) {
    stream.SetText(text.data(), text.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
}

// The object's section as a save writes it into its parent's file, in the stream mode given
// (text by default).
inline std::string SavedSection(VeskObject& object, std::uint32_t mode = 0) {
    MemoryStream stream;
    stream.Open(mode);
    EXPECT_TRUE(object.Save(stream));
    return TextOf(stream);
}
