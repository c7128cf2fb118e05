// Sorting one execute buffer's instructions to the horizontal bands of the picture that must run
// them, so that each band's thread walks only what can draw in its rows.
#pragma once

#include "display/Rasterizer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Where one buffer's stream for one band lies in that band's byte store.
struct BandSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Every band gets a stream of its own, itself a valid instruction stream: state and
// vertex-processing instructions go to every band, each primitive only to the bands its rows
// meet, in the order they came, so that a band runs exactly what it would have drawn from
// the whole stream.
class BandSorter {
public:
    // `stores` has one byte store per band, appended to; `bandOfRow` names each row's band.
    BandSorter(std::vector<std::vector<std::uint8_t>>* stores, const std::vector<int>& bandOfRow);

    // Starts the streams of the next buffer.
    void Start();
    // An instruction, header and items, that every band runs.
    void CopyToAll(const std::uint8_t* bytes, std::size_t length);
    // Opens a run of primitives of one kind; items follow through AddPrimitive.
    void BeginPrimitives(std::uint8_t opcode, std::size_t itemSize);
    void AddPrimitive(const std::uint8_t* item, RasterRows rows);
    // Ends the streams with the exit instruction, or, for a buffer whose run failed, with an
    // instruction no band can run, so that every band stops where the buffer did. `spans`
    // receives one span per band.
    void Finish(bool ran, BandSpan* spans);

private:
    std::vector<std::vector<std::uint8_t>>* stores_;
    const std::vector<int>& bandOfRow_;
    std::vector<std::size_t> starts_;
    // Per band, where the count of its open primitive instruction lies, or kNoneOpen.
    std::vector<std::size_t> openCountAt_;
    std::uint8_t opcode_ = 0;
    std::size_t itemSize_ = 0;

    static constexpr std::size_t kNoneOpen = static_cast<std::size_t>(-1);
};
