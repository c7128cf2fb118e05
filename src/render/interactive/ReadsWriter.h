// What a kept result was found from, written down as words to be compared bit for bit with
// what the next redraw would read: pointers, flags and the bits of floats.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/Vector.h"
#include "render/FrameBuffer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ReadsWriter {
public:
    explicit ReadsWriter(std::vector<std::uint32_t>& words) : words_(words) {}
    void Word(std::uint32_t value) { words_.push_back(value); }
    void Float(float value) { words_.push_back(std::bit_cast<std::uint32_t>(value)); }
    void Pointer(const void* pointer) {
        const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
        words_.push_back(static_cast<std::uint32_t>(value));
        words_.push_back(static_cast<std::uint32_t>(value >> 32));
    }
    void Point(const Vec3& p) { Floats(&p, 3); }
    void Points(const Vec3* points, std::size_t count) { Floats(points, 3 * count); }
    void Matrix(const Matrix34& m) { Floats(m.row, 12); }
    void Color(const ColorBytes& bytes) {
        Word(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
             std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
    }

private:
    // The bits of `count` floats laid out one after another from `first`.
    void Floats(const void* first, std::size_t count) {
        static_assert(sizeof(Vec3) == 3 * sizeof(float) && sizeof(Vec4) == 4 * sizeof(float));
        const std::size_t at = words_.size();
        words_.resize(at + count);
        std::memcpy(words_.data() + at, first, count * sizeof(float));
    }

    std::vector<std::uint32_t>& words_;
};
