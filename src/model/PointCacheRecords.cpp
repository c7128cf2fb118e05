// The shared table of control points' cache records: pages of records from the geometry pool,
// each page given back when the last of its records is.
//
// A released record is filled with a pattern no point writes, its screen stamp holding the link
// of its page's free list, and under AddressSanitizer it is poisoned as well: a take checks the
// link and the pattern, so a stale write through a released record, or a record released twice,
// stops the program with a message instead of making two points share one record.
#include "model/PointCacheRecords.h"

#include "foundation/MemoryPoison.h"
#include "foundation/MemoryPool.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kPageBits = 14;
constexpr std::uint32_t kPageRecords = std::uint32_t{1} << kPageBits;
// Room for a quarter of a billion points at once.
constexpr std::uint32_t kPageCount = std::uint32_t{1} << 14;

// Every word of a released record but its screen stamp: a signalling NaN whose payload no
// arithmetic makes, so no point's tangent or screen position holds it.
constexpr std::uint32_t kReleasedWord = 0x7fa5a5a5;
constexpr std::size_t kPatternWords = offsetof(PointCacheRecord, screenStamp) / 4;

struct PageUse {
    // Records handed out at least once since the page was made; those above are fresh.
    std::uint32_t issued = 0;
    std::uint32_t live = 0;
    // The most recently returned record plus one, 0 for none; a returned record's screen stamp
    // holds the next one the same way.
    std::uint32_t returned = 0;
};

struct Table {
    std::atomic<PointCacheRecord*> pages[kPageCount] = {};
    PageUse use[kPageCount];
    // No page below this one has a record to give.
    std::uint32_t firstWithRoom = 0;
    std::size_t live = 0;
    // Takes that are still to fail as if memory had run out (FailNextPointCacheTakes).
    int failing = 0;
    std::mutex lock;
};

// Made before any code runs and never destroyed: points of models still open at exit give
// their records back after static objects go, and a lookup takes no guard of a first use.
union TableStorage {
    constexpr TableStorage() : table() {}
    ~TableStorage() {}
    Table table;
};
constinit TableStorage storage;

Table& TheTable() {
    return storage.table;
}

// A fault of the table's own bookkeeping, which the code using it caused: going on would hand
// one record to two points, so the program stops and says why.
[[noreturn]] void Fault(std::uint32_t record, const char* what) {
    std::fprintf(stderr, "point cache record %u %s\n", record, what);
    std::fflush(stderr);
    std::abort();
}

bool HoldsReleasedPattern(const PointCacheRecord& record) {
    std::uint32_t words[kPatternWords];
    std::memcpy(words, &record, sizeof words);
    for (std::uint32_t word : words) {
        if (word != kReleasedWord)
            return false;
    }
    return true;
}

bool HasRoom(const PageUse& use) {
    return use.issued < kPageRecords || use.returned != 0;
}

// Under the table's lock: the record on top of the page's free list, checked.
std::uint32_t TakeReturned(PointCacheRecord* records, PageUse& use, std::uint32_t page) {
    const std::uint32_t slot = use.returned - 1;
    const std::uint32_t record = (page << kPageBits) | slot;
    if (slot >= use.issued)
        Fault(record, "is on a free list it never joined: the list is corrupt");
    PointCacheRecord& taken = records[slot];
    UnpoisonMemory(&taken, sizeof taken);
    if (!HoldsReleasedPattern(taken))
        Fault(record, "was written after it was released");
    const std::uint32_t next = taken.screenStamp;
    if (next > use.issued)
        Fault(record, "was written after it was released: its free-list link is broken");
    use.returned = next;
    return slot;
}

// Under the table's lock.
std::uint32_t TakeLocked(Table& table) {
    if (table.failing > 0) {
        --table.failing;
        return kNoCacheRecord;
    }
    std::uint32_t page = table.firstWithRoom;
    while (page < kPageCount && !HasRoom(table.use[page]))
        ++page;
    if (page == kPageCount)
        return kNoCacheRecord;
    table.firstWithRoom = page;
    PageUse& use = table.use[page];
    PointCacheRecord* records = table.pages[page].load(std::memory_order_relaxed);
    if (!records) {
        records =
            static_cast<PointCacheRecord*>(GeometryAlloc(sizeof(PointCacheRecord) * kPageRecords));
        if (!records)
            return kNoCacheRecord;
        PoisonMemory(records, sizeof(PointCacheRecord) * kPageRecords);
        table.pages[page].store(records, std::memory_order_release);
        // Record 0 of page 0 would read as kNoCacheRecord.
        use.issued = page == 0 ? 1 : 0;
    }
    std::uint32_t slot;
    if (use.returned != 0) {
        slot = TakeReturned(records, use, page);
    } else {
        slot = use.issued++;
        UnpoisonMemory(&records[slot], sizeof records[slot]);
    }
    records[slot] = PointCacheRecord{};
    ++use.live;
    ++table.live;
    return (page << kPageBits) | slot;
}

void ReleaseLocked(Table& table, std::uint32_t record) {
    const std::uint32_t page = record >> kPageBits;
    const std::uint32_t slot = record & (kPageRecords - 1);
    PointCacheRecord* records =
        page < kPageCount ? table.pages[page].load(std::memory_order_relaxed) : nullptr;
    if (!records || slot >= table.use[page].issued || table.use[page].live == 0)
        Fault(record, "was released but was never taken");
    PageUse& use = table.use[page];
    PointCacheRecord& released = records[slot];
    if (IsPoisonedMemory(&released))
        Fault(record, "was released twice");
    if (HoldsReleasedPattern(released))
        Fault(record, "was released twice");
    if (page < table.firstWithRoom)
        table.firstWithRoom = page;
    --table.live;
    if (--use.live > 0) {
        std::uint32_t words[kPatternWords];
        for (std::uint32_t& word : words)
            word = kReleasedWord;
        std::memcpy(&released, words, sizeof words);
        released.screenStamp = use.returned;
        PoisonMemory(&released, sizeof released);
        use.returned = slot + 1;
        return;
    }
    // The pool may hand the page's memory to anyone: none of it stays poisoned.
    UnpoisonMemory(records, sizeof(PointCacheRecord) * kPageRecords);
    GeometryFree(table.pages[page].exchange(nullptr, std::memory_order_acq_rel));
    use = PageUse{};
}

} // namespace

std::uint32_t TakePointCacheRecord() {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    return TakeLocked(table);
}

bool TakePointCacheRecords(std::uint32_t records[], std::size_t count) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    for (std::size_t i = 0; i < count; ++i) {
        records[i] = TakeLocked(table);
        if (records[i] == kNoCacheRecord) {
            while (i > 0)
                ReleaseLocked(table, records[--i]);
            return false;
        }
    }
    return true;
}

void ReleasePointCacheRecord(std::uint32_t record) {
    if (record == kNoCacheRecord)
        return;
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    ReleaseLocked(table, record);
}

PointCacheRecord& PointCacheRecordAt(std::uint32_t record) {
    PointCacheRecord* page = TheTable().pages[record >> kPageBits].load(std::memory_order_acquire);
    return page[record & (kPageRecords - 1)];
}

std::size_t PointCacheRecordsInUse() {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    return table.live;
}

void FailNextPointCacheTakes(int count) {
    Table& table = TheTable();
    std::lock_guard guard(table.lock);
    table.failing = count;
}
