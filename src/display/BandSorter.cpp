// Per-band instruction streams cut from one execute buffer.
#include "display/BandSorter.h"

#include "display/ExecuteFormat.h"

#include <algorithm>
#include <cassert>
#include <cstring>

// Cuts one execute buffer into a stream per band, writing through a cursor for each band. For
// every buffer the order is Start, then copied instructions and runs of primitives as they come,
// then Finish. The row table is held by reference and must outlive the sorter, and the number of
// stores must not change after construction.
BandSorter::BandSorter(std::vector<BandStream>* stores, const std::vector<int>& bandOfRow)
    : stores_(stores), bandOfRow_(bandOfRow), starts_(stores->size()), cursors_(stores->size()) {}

void BandSorter::Start(std::size_t instructionBytes) {
    for (std::size_t band = 0; band < stores_->size(); ++band) {
        BandStream& store = (*stores_)[band];
        starts_[band] = store.size();
        store.resize(store.size() + instructionBytes + kInstructionHeaderBytes);
        // Taken after the resize, which may move the store's bytes.
        cursors_[band] = {store.data() + starts_[band], nullptr, 0};
    }
}

void BandSorter::CloseOpen() {
    for (Cursor& cursor : cursors_) {
        if (!cursor.countAt)
            continue;
        // A band never gets more items than the instruction they came from, so the count fits.
        cursor.countAt[0] = static_cast<std::uint8_t>(cursor.count);
        cursor.countAt[1] = static_cast<std::uint8_t>(cursor.count >> 8);
        cursor.countAt = nullptr;
        cursor.count = 0;
    }
}

void BandSorter::CopyToAll(const std::uint8_t* bytes, std::size_t length) {
    // Closing the open instructions first makes later primitives start new ones behind this one,
    // which keeps the order.
    CloseOpen();
    for (Cursor& cursor : cursors_) {
        std::memcpy(cursor.write, bytes, length);
        cursor.write += length;
    }
}

void BandSorter::BeginPrimitives(std::uint8_t opcode, std::size_t itemSize) {
    CloseOpen();
    opcode_ = opcode;
    itemSize_ = itemSize;
}

void BandSorter::AddPrimitive(const std::uint8_t* item, RasterRows rows) {
    const std::int64_t rowCount = static_cast<std::int64_t>(bandOfRow_.size());
    // Rows are inclusive at both ends. In a picture of 100 rows, -5 to 120 becomes 0 to 99, and a
    // primitive wholly outside is dropped.
    const std::int64_t first = std::max<std::int64_t>(rows.first, 0);
    const std::int64_t last = std::min<std::int64_t>(rows.last, rowCount - 1);
    if (first > last)
        return;
    // With four bands of 25 rows, rows 40 to 60 go to bands 1 and 2.
    for (int band = bandOfRow_[first]; band <= bandOfRow_[last]; ++band) {
        Cursor& cursor = cursors_[band];
        // The header is written with a band's first item, so a band that gets none holds no empty
        // instruction.
        if (!cursor.countAt) {
            const std::uint8_t header[kInstructionHeaderBytes] = {
                opcode_, static_cast<std::uint8_t>(itemSize_), 0, 0};
            std::memcpy(cursor.write, header, sizeof header);
            cursor.countAt = cursor.write + 2;
            cursor.write += sizeof header;
        }
        std::memcpy(cursor.write, item, itemSize_);
        cursor.write += itemSize_;
        ++cursor.count;
    }
}

void BandSorter::Finish(bool ran, BandSpan* spans) {
    // Opcode 0 is no instruction: the band's run fails on it.
    const std::uint8_t opcode = ran ? std::uint8_t{kOpExit} : std::uint8_t{0};
    const std::uint8_t end[kInstructionHeaderBytes] = {opcode, 0, 0, 0};
    CopyToAll(end, sizeof end);
    for (std::size_t band = 0; band < stores_->size(); ++band) {
        BandStream& store = (*stores_)[band];
        const std::size_t length =
            static_cast<std::size_t>(cursors_[band].write - (store.data() + starts_[band]));
        assert(starts_[band] + length <= store.size());
        // Gives back the unused reserve, so the next buffer's stream starts right behind this one.
        store.resize(starts_[band] + length);
        spans[band] = {starts_[band], length};
    }
}
