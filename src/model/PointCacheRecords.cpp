// The shared table of control points' cache records: pages of records from the geometry pool,
// each page given back when the last of its records is.
#include "model/PointCacheRecords.h"

#include "foundation/MemoryPool.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int kPageBits = 14;
constexpr std::uint32_t kPageRecords = std::uint32_t{1} << kPageBits;
// Room for a quarter of a billion points at once.
constexpr std::uint32_t kPageCount = std::uint32_t{1} << 14;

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

bool HasRoom(const PageUse& use) {
    return use.issued < kPageRecords || use.returned != 0;
}

// Under the table's lock.
std::uint32_t TakeLocked(Table& table) {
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
        table.pages[page].store(records, std::memory_order_release);
        // Record 0 of page 0 would read as kNoCacheRecord.
        use.issued = page == 0 ? 1 : 0;
    }
    std::uint32_t slot;
    if (use.returned != 0) {
        slot = use.returned - 1;
        use.returned = records[slot].screenStamp;
        records[slot] = PointCacheRecord{};
    } else {
        slot = use.issued++;
    }
    ++use.live;
    return (page << kPageBits) | slot;
}

void ReleaseLocked(Table& table, std::uint32_t record) {
    const std::uint32_t page = record >> kPageBits;
    const std::uint32_t slot = record & (kPageRecords - 1);
    PageUse& use = table.use[page];
    if (page < table.firstWithRoom)
        table.firstWithRoom = page;
    if (--use.live > 0) {
        table.pages[page].load(std::memory_order_relaxed)[slot].screenStamp = use.returned;
        use.returned = slot + 1;
        return;
    }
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
