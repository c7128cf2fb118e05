// The model's points by identifier: a table when the identifiers are dense, else sorted entries.
#include "model/CPIndex.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"

#include <algorithm>

// Resolves identifiers through one of two stores, a table with one slot per identifier or an entry
// array searched by halving. Build chooses the store from the point count and the greatest
// identifier, and Insert, Erase and Find follow dense_ to it. Insert may turn the table into
// entries; only another Build goes back to a table.
void CPIndex::Build(FigureCache& model) {
    Build(model.splines);
}

void CPIndex::Build(FigureCache& model, std::size_t countExpected, std::uint32_t greatestExpected) {
    // With 100 points expected the limit is 1424: a greatest identifier of 1424 tries the table,
    // 1425 goes straight to the general build.
    if (greatestExpected > 4 * countExpected + 1024) {
        Build(model.splines);
        return;
    }
    entries_.clear();
    table_.assign(std::size_t{greatestExpected} + 1, nullptr);
    std::size_t count = 0;
    std::uint32_t greatest = 0;
    bool duplicates = false;
    bool fits = true;
    ForEachModelPoint(model.splines, [&](ControlPoint* point) {
        ++count;
        greatest = std::max(greatest, point->cpid);
        // Such a point has no slot; the walk goes on without storing it, and the index is built
        // again below.
        if (point->cpid > greatestExpected) {
            fits = false;
            return;
        }
        ControlPoint*& slot = table_[point->cpid];
        if (slot)
            duplicates = true;
        else
            slot = point;
    });
    // The table must be the one the two walks make, to its size.
    if (fits && greatest <= 4 * count + 1024) {
        // Drops the empty slots above the greatest identifier met: 500 expected but 300 found
        // leaves 301 slots.
        table_.resize(std::size_t{greatest} + 1);
        dense_ = true;
        duplicates_ = duplicates;
        return;
    }
    // A point lay beyond the table, or there were too few points for so wide a range; this build
    // discards the partial table first.
    Build(model.splines);
}

void CPIndex::Build(ListNode* splines) {
    entries_.clear();
    table_.clear();
    std::size_t count = 0;
    std::uint32_t greatest = 0;
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        ++count;
        greatest = std::max(greatest, point->cpid);
    });
    duplicates_ = false;
    // A table of up to a few times as many slots as points costs less than sorting them.
    dense_ = greatest <= 4 * count + 1024;
    if (dense_) {
        table_.assign(std::size_t{greatest} + 1, nullptr);
        ForEachModelPoint(splines, [&](ControlPoint* point) {
            ControlPoint*& slot = table_[point->cpid];
            if (slot)
                duplicates_ = true;
            else
                slot = point;
        });
        return;
    }
    entries_.reserve(count);
    ForEachModelPoint(splines, [&](ControlPoint* point) {
        entries_.push_back({point->cpid, point});
    });
    // Stability keeps points with equal identifiers in walk order, so Find returns the first one
    // met, as the table does.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.cpid < b.cpid; });
    duplicates_ =
        std::adjacent_find(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.cpid == b.cpid;
        }) != entries_.end();
}

// Erase leaves this mark set, even when the duplicate is gone; only Build clears it.
bool CPIndex::HasDuplicates() const {
    return duplicates_;
}

void CPIndex::MakeSparse() {
    entries_.clear();
    // Walking the slots upward yields entries already in identifier order, so no sort is needed.
    for (std::size_t cpid = 0; cpid < table_.size(); ++cpid) {
        if (table_[cpid])
            entries_.push_back({static_cast<std::uint32_t>(cpid), table_[cpid]});
    }
    table_.clear();
    table_.shrink_to_fit();
    dense_ = false;
}

void CPIndex::Insert(ControlPoint* point) {
    const std::uint32_t cpid = point->cpid;
    if (dense_ && cpid >= table_.size()) {
        // Identifiers come from the points' own records, which may lie anywhere below 2^32.
        if (cpid <= 2 * table_.size() + 1024)
            table_.resize(std::size_t{cpid} + 1, nullptr);
        else
            MakeSparse();
    }
    // Tested again because MakeSparse may just have cleared dense_.
    if (dense_) {
        ControlPoint*& slot = table_[cpid];
        if (slot)
            duplicates_ = true;
        else
            slot = point;
        return;
    }
    auto place =
        std::lower_bound(entries_.begin(), entries_.end(), cpid,
                         [](const Entry& entry, std::uint32_t id) { return entry.cpid < id; });
    if (place != entries_.end() && place->cpid == cpid)
        duplicates_ = true;
    else
        entries_.insert(place, {cpid, point});
}

// Reads the point's identifier, so it must run while the point still exists and before that
// identifier changes.
void CPIndex::Erase(const ControlPoint* point) {
    const std::uint32_t cpid = point->cpid;
    if (dense_) {
        // Comparing the pointer keeps a duplicate that never got the slot from removing the point
        // that holds it.
        if (cpid < table_.size() && table_[cpid] == point)
            table_[cpid] = nullptr;
        return;
    }
    auto place =
        std::lower_bound(entries_.begin(), entries_.end(), cpid,
                         [](const Entry& entry, std::uint32_t id) { return entry.cpid < id; });
    if (place != entries_.end() && place->point == point)
        entries_.erase(place);
}

ControlPoint* CPIndex::Find(std::uint32_t cpid) const {
    if (dense_)
        return cpid < table_.size() ? table_[cpid] : nullptr;
    auto found =
        std::lower_bound(entries_.begin(), entries_.end(), cpid,
                         [](const Entry& entry, std::uint32_t id) { return entry.cpid < id; });
    return found != entries_.end() && found->cpid == cpid ? found->point : nullptr;
}
