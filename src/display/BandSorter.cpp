// Per-band instruction streams cut from one execute buffer.
#include "display/BandSorter.h"

#include "display/ExecuteFormat.h"

#include <algorithm>

BandSorter::BandSorter(std::vector<std::vector<std::uint8_t>>* stores,
                       const std::vector<int>& bandOfRow)
    : stores_(stores), bandOfRow_(bandOfRow), starts_(stores->size()),
      openCountAt_(stores->size(), kNoneOpen) {}

void BandSorter::Start() {
    for (std::size_t band = 0; band < stores_->size(); ++band)
        starts_[band] = (*stores_)[band].size();
}

void BandSorter::CopyToAll(const std::uint8_t* bytes, std::size_t length) {
    for (std::vector<std::uint8_t>& store : *stores_)
        store.insert(store.end(), bytes, bytes + length);
}

void BandSorter::BeginPrimitives(std::uint8_t opcode, std::size_t itemSize) {
    opcode_ = opcode;
    itemSize_ = itemSize;
    std::fill(openCountAt_.begin(), openCountAt_.end(), kNoneOpen);
}

void BandSorter::AddPrimitive(const std::uint8_t* item, RasterRows rows) {
    const std::int64_t rowCount = static_cast<std::int64_t>(bandOfRow_.size());
    const std::int64_t first = std::max<std::int64_t>(rows.first, 0);
    const std::int64_t last = std::min<std::int64_t>(rows.last, rowCount - 1);
    if (first > last)
        return;
    for (int band = bandOfRow_[first]; band <= bandOfRow_[last]; ++band) {
        std::vector<std::uint8_t>& store = (*stores_)[band];
        std::size_t& countAt = openCountAt_[band];
        if (countAt == kNoneOpen) {
            countAt = store.size() + 2;
            store.insert(store.end(), {opcode_, static_cast<std::uint8_t>(itemSize_), 0, 0});
        }
        store.insert(store.end(), item, item + itemSize_);
        // A band never gets more items than the instruction they came from, so the count fits.
        const std::uint32_t count = (store[countAt] | std::uint32_t{store[countAt + 1]} << 8) + 1;
        store[countAt] = static_cast<std::uint8_t>(count);
        store[countAt + 1] = static_cast<std::uint8_t>(count >> 8);
    }
}

void BandSorter::Finish(bool ran, BandSpan* spans) {
    // Opcode 0 is no instruction: the band's run fails on it.
    const std::uint8_t opcode = ran ? std::uint8_t{kOpExit} : std::uint8_t{0};
    const std::uint8_t end[kInstructionHeaderBytes] = {opcode, 0, 0, 0};
    CopyToAll(end, sizeof end);
    for (std::size_t band = 0; band < stores_->size(); ++band)
        spans[band] = {starts_[band], (*stores_)[band].size() - starts_[band]};
}
