#pragma once

#include "foundation/SystemMemory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ControlPoint;
class FigureCache;
struct ListNode;

// The model's points by identifier, for resolving identifiers while a model is read: a table
// indexed by identifier when the identifiers are dense, as files number them, else the points
// sorted by identifier.
class CPIndex {
public:
    void Build(FigureCache& model);
    // Over the points of a spline list that belongs to no model yet.
    void Build(ListNode* splines);
    // The same for a caller that knows how many points there are and their greatest identifier
    // (a reader, of the points it has just made): the table is then filled in one walk over the
    // points instead of two. Any other figures give the same index at the cost of that walk.
    void Build(FigureCache& model, std::size_t countExpected, std::uint32_t greatestExpected);
    // Null when no point has the identifier; the first of several that have it.
    ControlPoint* Find(std::uint32_t cpid) const;
    bool HasDuplicates() const;
    // Keep the index in step with a point made or destroyed after it was built.
    void Insert(ControlPoint* point);
    void Erase(const ControlPoint* point);

private:
    // Turns the table into sorted entries, for an identifier far above the table's end.
    void MakeSparse();

    struct Entry {
        std::uint32_t cpid;
        ControlPoint* point;
    };
    std::vector<Entry, SystemMemoryAllocator<Entry>> entries_;
    // Used instead of the entries when `dense_`.
    std::vector<ControlPoint*, SystemMemoryAllocator<ControlPoint*>> table_;
    bool dense_ = false;
    bool duplicates_ = false;
};
