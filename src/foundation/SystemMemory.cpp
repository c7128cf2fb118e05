// Zero-filled memory for the pools from huge pages: shared pages cut into slots for chunks up to
// nearly a huge page, whole pages for larger requests.
#include "foundation/SystemMemory.h"

#include "foundation/MemoryPoison.h"

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

constexpr std::size_t RoundUpToMultiple(std::size_t value, std::size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// Less than this in a request's last huge page stays in ordinary pages: a huge page's first
// touch zero-fills all 2 MiB of it, a few ordinary page faults cost less.
constexpr std::size_t kLeastHugeTail = 64 * 1024;

// The bytes of a mapping whose first `used` are taken that are to come in huge pages: those that
// `used` fills, and the last one unless little of it is used.
constexpr std::size_t AdvisedHugeBytes(std::size_t used) {
    const std::size_t whole = used / kHugePageBytes * kHugePageBytes;
    return used - whole >= kLeastHugeTail ? whole + kHugePageBytes : whole;
}

// Gives pages back to the system, none of them left poisoned for whatever is mapped there next.
void Unmap(void* start, std::size_t length) {
    UnpoisonMemory(start, length);
    munmap(start, length);
}

// `length` bytes (whole huge pages) starting on a huge-page boundary, so that the system can
// back with huge pages those that the first `used` bytes fill; null when it has no memory. The
// system zero-fills them.
void* MapHugePages(std::size_t length, std::size_t used) {
    if (length > SIZE_MAX - kHugePageBytes)
        return nullptr;
    const std::size_t reserved = length + kHugePageBytes;
    void* mapped =
        mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>(
        RoundUpToMultiple(reinterpret_cast<std::uintptr_t>(start), kHugePageBytes));
    if (aligned > start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = aligned + length;
    if (end < start + reserved)
        munmap(end, static_cast<std::size_t>(start + reserved - end));
    const std::size_t advised = AdvisedHugeBytes(used);
    // Only advice: where the system has no huge pages the memory is still there.
    if (advised > 0)
        madvise(aligned, advised, MADV_HUGEPAGE);
    return aligned;
}

// One huge page cut into equal slots after this header. Pages of a slot size that have a free
// slot are linked; a page whose slots are all free is kept, up to a few, for the next page of
// any size (see kSparePages), or goes back to the system.
struct SlotPage {
    SlotPage* previous;
    SlotPage* next;
    // Free slots given back, linked through their first word; slots never used follow `fresh`.
    void* firstFree;
    char* fresh;
    std::size_t used;
    std::size_t slotBytes;
    std::size_t sizeClass;
    // The slots after `fresh` still hold what the page held before it was cut anew.
    bool freshWritten;
};

constexpr std::size_t kPageHeaderBytes =
    RoundUpToMultiple(sizeof(SlotPage), kSystemMemoryAlignment);

// The size of the slots when a page is cut into `count`, on a cache line.
constexpr std::size_t SlotBytesFor(std::size_t count) {
    return (kHugePageBytes - kPageHeaderBytes) / count / kSystemMemoryAlignment *
           kSystemMemoryAlignment;
}

// The pools' standard chunk with its prefix fits the first; the model's patch blocks (682 records
// of 80 bytes) the second. The larger ones are for the blocks and tables of large models: memory
// in ordinary pages costs a page fault per 4 KiB touched, which on some machines costs more than
// zero-filling a whole huge page.
constexpr std::size_t kSlotSizes[] = {32 * 1024 + 64,  SlotBytesFor(38), SlotBytesFor(15),
                                      SlotBytesFor(7), SlotBytesFor(3),  SlotBytesFor(1)};
constexpr std::size_t kClasses = std::size(kSlotSizes);
static_assert(kSlotSizes[0] <= SlotBytesFor(63) && kSlotSizes[1] >= 682 * 80);
static_assert(kSlotSizes[0] % kSystemMemoryAlignment == 0);

// Empty pages kept for the next page of any size: a program that gives back all of one size
// (a table that grew past it, a frame's chunks) takes others soon, and a page it already
// touched costs a clearing of what is used of it, where a fresh one costs a page fault that
// zero-fills all 2 MiB of it.
constexpr std::size_t kSparePages = 4;

struct SlotPages {
    SlotPage* withRoom[kClasses] = {};
    // Linked through `next`.
    SlotPage* spare = nullptr;
    std::size_t spareCount = 0;
    // Pages a FreshPageReserve faulted in ahead of need, zero-filled but for their header;
    // linked through `next`.
    SlotPage* ready = nullptr;
    std::size_t readyCount = 0;
    // The SystemMemoryReuse scopes living: while there is one, every empty page is kept spare.
    std::size_t reuseScopes = 0;
    // How many ready pages the reserve keeps; 0 while there is none.
    std::size_t readyWanted = 0;
    bool reserveStopping = false;
    // Classes whose next page a thread is mapping and faulting in, without the lock; the
    // others that need a slot of that class wait for it rather than map one more page.
    bool making[kClasses] = {};
    std::mutex lock;
};
SlotPages slotPages;

// Made on first use: its constructor is not constant, and slots may be taken while the
// program's statics are still being made.
std::condition_variable& PageMade() {
    static std::condition_variable pageMade;
    return pageMade;
}

// Wakes the reserve's thread when a ready page was taken or the reserve ends.
std::condition_variable& ReadyPageTaken() {
    static std::condition_variable readyPageTaken;
    return readyPageTaken;
}

std::size_t SlotsPerPage(std::size_t slotBytes) {
    return (kHugePageBytes - kPageHeaderBytes) / slotBytes;
}

void UnlinkSlotPage(SlotPage* page) {
    if (page->previous)
        page->previous->next = page->next;
    else
        slotPages.withRoom[page->sizeClass] = page->next;
    if (page->next)
        page->next->previous = page->previous;
    page->previous = page->next = nullptr;
}

void LinkSlotPageFirst(SlotPage* page) {
    SlotPage*& head = slotPages.withRoom[page->sizeClass];
    page->previous = nullptr;
    page->next = head;
    if (head)
        head->previous = page;
    head = page;
}

// `page` cut anew into slots of `sizeClass`, all of them fresh.
void CutSlotPage(SlotPage* page, std::size_t sizeClass, bool freshWritten) {
    *page = {nullptr,   nullptr,
             nullptr,   reinterpret_cast<char*>(page) + kPageHeaderBytes,
             0,         kSlotSizes[sizeClass],
             sizeClass, freshWritten};
}

// A new page of `sizeClass` with all its slots fresh, or null when the system has no memory.
// Writing its header is the first touch that faults in and zero-fills the whole huge page, so
// it is made without the lock: the threads taking or giving back slots of other classes, or
// of pages that have room, go on meanwhile.
SlotPage* MakeSlotPage(std::size_t sizeClass) {
    auto* page = static_cast<SlotPage*>(MapHugePages(kHugePageBytes, kHugePageBytes));
    if (!page)
        return nullptr;
    CutSlotPage(page, sizeClass, false);
    return page;
}

// With the lock held: a spare page cut into slots of `sizeClass`, or else a ready one; null
// when neither is kept.
SlotPage* TakeSparePage(std::size_t sizeClass) {
    if (SlotPage* page = slotPages.spare) {
        slotPages.spare = page->next;
        --slotPages.spareCount;
        CutSlotPage(page, sizeClass, true);
        return page;
    }
    SlotPage* page = slotPages.ready;
    if (!page)
        return nullptr;
    slotPages.ready = page->next;
    --slotPages.readyCount;
    ReadyPageTaken().notify_one();
    CutSlotPage(page, sizeClass, false);
    return page;
}

// A slot of the class for `amount` bytes, the first `amount` of them zero-filled.
void* TakeSlot(std::size_t sizeClass, std::size_t amount) {
    void* slot;
    bool reused = false;
    {
        std::unique_lock guard(slotPages.lock);
        SlotPage* page;
        while (!(page = slotPages.withRoom[sizeClass])) {
            if (SlotPage* spare = TakeSparePage(sizeClass)) {
                LinkSlotPageFirst(spare);
                continue;
            }
            if (slotPages.making[sizeClass]) {
                PageMade().wait(guard);
                continue;
            }
            slotPages.making[sizeClass] = true;
            guard.unlock();
            SlotPage* made = MakeSlotPage(sizeClass);
            guard.lock();
            slotPages.making[sizeClass] = false;
            PageMade().notify_all();
            if (!made)
                return nullptr;
            LinkSlotPageFirst(made);
        }
        if (page->firstFree) {
            slot = page->firstFree;
            page->firstFree = *static_cast<void**>(slot);
            reused = true;
        } else {
            slot = page->fresh;
            page->fresh += page->slotBytes;
            reused = page->freshWritten;
        }
        if (++page->used == SlotsPerPage(page->slotBytes))
            UnlinkSlotPage(page);
    }
    // A fresh slot of a page from the system is as the system zero-filled it; a reused one, or
    // one of a spare page, holds what was written there last.
    // The slot is the caller's alone now: large ones are cleared without holding up the others.
    UnpoisonMemory(slot, amount);
    if (reused)
        std::memset(slot, 0, amount);
    return slot;
}

// With the lock held: `page`, whose slots are all free, kept for the next page of any size.
void KeepSparePage(SlotPage* page) {
    page->next = slotPages.spare;
    slotPages.spare = page;
    ++slotPages.spareCount;
}

void GiveBackSlot(void* slot) {
    auto* page = reinterpret_cast<SlotPage*>(reinterpret_cast<std::uintptr_t>(slot) &
                                             ~(std::uintptr_t{kHugePageBytes} - 1));
    std::lock_guard guard(slotPages.lock);
    const bool wasFull = page->used == SlotsPerPage(page->slotBytes);
    *static_cast<void**>(slot) = page->firstFree;
    page->firstFree = slot;
    // Past its link a free slot is nobody's until it is taken again.
    PoisonMemory(static_cast<char*>(slot) + sizeof(void*), page->slotBytes - sizeof(void*));
    --page->used;
    if (wasFull)
        LinkSlotPageFirst(page);
    if (page->used != 0)
        return;
    UnlinkSlotPage(page);
    if (slotPages.spareCount < kSparePages || slotPages.reuseScopes > 0)
        KeepSparePage(page);
    else
        Unmap(page, kHugePageBytes);
}

// The huge pages of memory that MapHugePages(`length`, `used`) gave: kept spare while a reuse
// scope lives, as far as they were advised to be huge pages (others would come back in ordinary
// pages), the rest back to the system.
void GiveBackHugePages(void* memory, std::size_t length, std::size_t used) {
    char* start = static_cast<char*>(memory);
    std::size_t kept = 0;
    {
        std::lock_guard guard(slotPages.lock);
        if (slotPages.reuseScopes > 0) {
            kept = AdvisedHugeBytes(used);
            for (std::size_t offset = 0; offset < kept; offset += kHugePageBytes) {
                PoisonMemory(start + offset + kPageHeaderBytes, kHugePageBytes - kPageHeaderBytes);
                KeepSparePage(reinterpret_cast<SlotPage*>(start + offset));
            }
        }
    }
    if (kept < length)
        Unmap(start + kept, length - kept);
}

#ifdef VESK_USE_POOLS
constexpr bool kUseHugePages = true;
#else
constexpr bool kUseHugePages = false;
#endif

// The slot size class of a request, or kClasses when it takes no slot.
std::size_t ClassOf(std::size_t amount) {
    for (std::size_t sizeClass = 0; sizeClass < kClasses; ++sizeClass)
        if (amount <= kSlotSizes[sizeClass])
            return sizeClass;
    return kClasses;
}

} // namespace

void* TakeSystemMemory(std::size_t amount) {
    if (!kUseHugePages) {
        // The runtime library aligns only to 16 bytes unless asked.
        if (amount > SIZE_MAX - kSystemMemoryAlignment)
            return nullptr;
        void* memory = std::aligned_alloc(kSystemMemoryAlignment,
                                          RoundUpToMultiple(amount, kSystemMemoryAlignment));
        if (memory)
            std::memset(memory, 0, amount);
        return memory;
    }
    if (const std::size_t sizeClass = ClassOf(amount); sizeClass < kClasses)
        return TakeSlot(sizeClass, amount);
    return MapHugePages(RoundUpToMultiple(amount, kHugePageBytes), amount);
}

std::size_t SystemMemoryRoom(std::size_t amount) {
    if (!kUseHugePages)
        return amount;
    if (const std::size_t sizeClass = ClassOf(amount); sizeClass < kClasses)
        return kSlotSizes[sizeClass];
    return amount > SIZE_MAX - kHugePageBytes ? amount : RoundUpToMultiple(amount, kHugePageBytes);
}

void GiveBackSystemMemory(void* memory, std::size_t amount) {
    if (!memory)
        return;
    if (!kUseHugePages)
        std::free(memory);
    else if (ClassOf(amount) < kClasses)
        GiveBackSlot(memory);
    else
        GiveBackHugePages(memory, RoundUpToMultiple(amount, kHugePageBytes), amount);
}

SystemMemoryReuse::SystemMemoryReuse() {
    std::lock_guard guard(slotPages.lock);
    ++slotPages.reuseScopes;
}

SystemMemoryReuse::~SystemMemoryReuse() {
    SlotPage* extra = nullptr;
    {
        std::lock_guard guard(slotPages.lock);
        if (--slotPages.reuseScopes > 0)
            return;
        for (; slotPages.spareCount > kSparePages; --slotPages.spareCount) {
            SlotPage* page = slotPages.spare;
            slotPages.spare = page->next;
            page->next = extra;
            extra = page;
        }
    }
    while (extra)
        Unmap(std::exchange(extra, extra->next), kHugePageBytes);
}

#ifdef VESK_USE_POOLS

namespace {

// The reserve's thread: faults pages in until the wanted number is ready, then waits for one to
// be taken. Its page faults are those a render's workers would otherwise wait on.
void KeepPagesReady() {
    // Faulting pages in ahead is worth a core only while it has nothing else to do: on the
    // core of the thread that made the reserve it would take half that thread's time.
    const sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    std::unique_lock guard(slotPages.lock);
    while (!slotPages.reserveStopping) {
        if (slotPages.readyCount >= slotPages.readyWanted) {
            ReadyPageTaken().wait(guard);
            continue;
        }
        // Made without the lock, not to hold up those taking slots meanwhile; its class is
        // set anew when it is taken.
        guard.unlock();
        SlotPage* page = MakeSlotPage(0);
        guard.lock();
        if (!page)
            break;
        page->next = slotPages.ready;
        slotPages.ready = page;
        ++slotPages.readyCount;
        PageMade().notify_all();
    }
}

} // namespace

FreshPageReserve::FreshPageReserve(std::size_t pagesAhead) {
    {
        std::lock_guard guard(slotPages.lock);
        // One reserve at a time: a second one, made while the first runs, leaves it as it is.
        if (pagesAhead == 0 || slotPages.readyWanted != 0)
            return;
        slotPages.readyWanted = pagesAhead;
        slotPages.reserveStopping = false;
    }
    try {
        worker = std::thread(KeepPagesReady);
    } catch (const std::system_error&) {
        std::lock_guard guard(slotPages.lock);
        slotPages.readyWanted = 0;
    }
}

FreshPageReserve::~FreshPageReserve() {
    if (!worker.joinable())
        return;
    {
        std::lock_guard guard(slotPages.lock);
        slotPages.reserveStopping = true;
        ReadyPageTaken().notify_one();
    }
    // On cores kept busy by others the thread might wait long for its turn to end; where the
    // system lets it, it ends at the ordinary priority.
    const sched_param ordinary{};
    pthread_setschedparam(worker.native_handle(), SCHED_OTHER, &ordinary);
    worker.join();
    SlotPage* left;
    {
        std::lock_guard guard(slotPages.lock);
        slotPages.readyWanted = 0;
        left = std::exchange(slotPages.ready, nullptr);
        slotPages.readyCount = 0;
    }
    while (left)
        Unmap(std::exchange(left, left->next), kHugePageBytes);
}

#else

FreshPageReserve::FreshPageReserve(std::size_t) {}
FreshPageReserve::~FreshPageReserve() = default;

#endif
