// The kept sections of every holder, beside the objects: hardly any object has one.
#include "foundation/KeptSections.h"

#include "foundation/VeskObject.h"
#include "foundation/VeskStream.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// One stretch of file text and its place among the holder's children.
struct KeptSection {
    // The number of the holder's children before the section.
    std::size_t position;
    std::string text;
};

// Objects go on any thread (a render's temporary ones): the table is locked, and not even
// looked at while it never held anything.
std::mutex tableLock;
// Set after the first insertion and not cleared again. The release store pairs with the acquire
// loads, which let the common case skip the lock.
std::atomic<bool> anyKept{false};

// Allocated once and not deleted, so objects destroyed during program exit can still look
// themselves up. Callers hold tableLock.
std::unordered_map<const VeskObject*, std::vector<KeptSection>>& Table() {
    static auto* table = new std::unordered_map<const VeskObject*, std::vector<KeptSection>>;
    return *table;
}

} // namespace

// Line ends after the closing header are ignored: for "MESH", a section ending in "[ENDMESH]\r\n"
// passes. The length is compared first so that the subtraction cannot wrap.
bool EndsWithClosingHeader(const std::string& section, const char* headerName) {
    std::size_t end = section.size();
    while (end > 0 && (section[end - 1] == '\n' || section[end - 1] == '\r'))
        --end;
    const std::string closing = std::string("[END") + headerName + "]";
    return end >= closing.size() &&
           section.compare(end - closing.size(), closing.size(), closing) == 0;
}

// When the child is null or not found, the count runs through all the children, which places the
// section last.
void KeepSectionInPlace(const VeskObject& holder, const VeskObject* child, std::string section) {
    std::size_t position = 0;
    for (const VeskObject* other = holder.GetFirstChild(); other && other != child;
         other = other->GetNextSibling())
        ++position;
    const std::lock_guard<std::mutex> lock(tableLock);
    // Appended in call order, and SaveChildrenInPlace walks the list forward once, so sections
    // with the same position keep the order in which they were handed in.
    Table()[&holder].push_back({position, std::move(section)});
    anyKept.store(true, std::memory_order_release);
}

bool SaveChildrenInPlace(VeskObject& holder, VeskStream& stream) {
    std::vector<KeptSection> kept;
    // The sections are copied and the lock released before any child is saved: a child whose Save
    // took this lock again would deadlock.
    if (anyKept.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(tableLock);
        if (auto found = Table().find(&holder); found != Table().end())
            kept = found->second;
    }
    auto next = kept.begin();
    // `next` lives outside the lambda, so each call continues where the last one stopped and no
    // section is written twice.
    auto writeKeptUpTo = [&](std::size_t position) {
        for (; next != kept.end() && next->position <= position; ++next)
            stream.Write(next->text.data(), next->text.size());
    };
    bool saved = true;
    std::size_t position = 0;
    for (VeskObject* child = holder.GetFirstChild(); child;
         child = child->GetNextSibling(), ++position) {
        writeKeptUpTo(position);
        // A child that cannot be modified is not written but still counts as a position, as it did
        // in KeepSectionInPlace. With sections kept at 0 and 2, they go before the first and the
        // third child.
        if (child->CanBeModified() && !child->Save(stream))
            saved = false;
    }
    // Takes whatever is left, such as sections kept after the last child or for children that have
    // since gone.
    writeKeptUpTo(SIZE_MAX);
    return saved;
}

// Entries are keyed by address, so one left behind would be taken over by a later object allocated
// at the same place.
void ForgetKeptSections(const VeskObject& holder) {
    if (!anyKept.load(std::memory_order_acquire))
        return;
    const std::lock_guard<std::mutex> lock(tableLock);
    Table().erase(&holder);
}
