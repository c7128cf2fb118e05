// Sorting one execute buffer's instructions to the horizontal bands of the picture that must run
// them, so that each band's thread walks only what can draw in its rows.
#pragma once

#include "display/Rasterizer.h"
#include "display/UninitializedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The sorter reserves room for a whole buffer's streams before writing them.
using BandStream = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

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
    BandSorter(std::vector<BandStream>* stores, const std::vector<int>& bandOfRow);

    // Starts the streams of the next buffer, whose instructions take `instructionBytes`: no band
    // gets more than those and its end.
    void Start(std::size_t instructionBytes);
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
    // Where a band's stream is written, and the primitive instruction open in it.
    struct Cursor {
        std::uint8_t* write = nullptr;
        // The count field of the open primitive instruction, or null.
        std::uint8_t* countAt = nullptr;
        std::uint32_t count = 0;
    };

    // Writes the counts of the open primitive instructions.
    void CloseOpen();

    std::vector<BandStream>* stores_;
    const std::vector<int>& bandOfRow_;
    std::vector<std::size_t> starts_;
    std::vector<Cursor> cursors_;
    std::uint8_t opcode_ = 0;
    std::size_t itemSize_ = 0;
};
