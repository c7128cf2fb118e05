// The program's memory pools: blocks carved from 32768-byte chunks, every block zero-filled
// when handed out, chunks returned as soon as they hold no block; a bump arena for short-lived
// records; and the accounting that the memory limit is checked against.
//
// Every pool, the arena and the accounting take a lock of their own, so the user-interface
// thread and render workers may allocate at the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

struct PoolChunk;

// Standard chunk size, bytes of a chunk header and of a block header, and the alignment of
// every block. Headers hold pointers, so their sizes follow the host.
constexpr std::size_t kPoolChunkSize = 32768;
constexpr std::size_t kPoolAlignment = 16;
// The class-level allocation operators over the pools serve types of the default alignment.
static_assert(kPoolAlignment >= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
constexpr std::size_t kBlockHeaderSize = 16;
constexpr std::size_t kChunkHeaderSize = 48;
// Bytes that SystemAllocChunk keeps in front of the caller's memory for the chunk's size.
constexpr std::size_t kSystemChunkPrefix = 16;
// The lists a pool files its chunks in, by the size of their largest free block in alignments:
// the first for chunks with no free block, then one for each size up to a standard chunk's whole
// area, whose list also takes the larger free blocks of chunks made for large blocks.
constexpr std::size_t kPoolRoomLists = (kPoolChunkSize - kChunkHeaderSize) / kPoolAlignment + 1;
constexpr std::size_t kPoolRoomListWords = (kPoolRoomLists + 63) / 64;

// The chunks are filed by the size of their largest free block, so that an allocation goes to
// a chunk with room without visiting those that have none, however many the pool holds.
struct MemoryPool {
    // Doubly linked through the chunks, the chunk filed last first.
    PoolChunk* chunksByRoom[kPoolRoomLists] = {};
    // A bit for each list that holds a chunk.
    std::uint64_t filledLists[kPoolRoomListWords] = {};
    std::mutex lock;

    // True when every chunk went back to the system (or none was ever taken).
    bool HoldsNoChunk() const;
};

extern MemoryPool generalPool;
extern MemoryPool imagePool;
extern MemoryPool quadranglePool;
extern MemoryPool particlePool;

// Zero-filled memory from `pool`, or null when the runtime library has none: the first free
// block that fits, from the highest address down, in the chunk whose largest free block is the
// smallest that fits (the one filed last among equals); a new chunk when none fits.
void* PoolAlloc(MemoryPool& pool, std::size_t size);
// Returns a block; a block that `pool` does not hold is ignored.
void PoolFree(MemoryPool& pool, void* address);
// Adds a chunk able to hold a block of `blockSize` bytes (header included).
PoolChunk* NewPoolChunk(MemoryPool& pool, std::size_t blockSize);
// Cuts `count` blocks of `size` bytes (zero-filled) from a chunk of their own, added to `pool`
// without a search for room in its chunks, into `blocks`: for a client that takes many
// blocks of one size and never frees them one by one. False, with nothing added, when the
// memory cannot be had.
bool PoolAllocInNewChunk(MemoryPool& pool, std::size_t size, void* blocks[], int count);
// Gives every chunk of the quadrangle pool back at once; its blocks become invalid.
void FreeQuadranglePool();

// Named entries. Each kind of client has its own; all but the last three draw from the
// general pool.
void* GeneralAlloc(std::size_t size);
void GeneralFree(void* address);
// A test's way to run out of memory: the next `count` calls of GeneralAlloc answer null (0 or
// less: none). The other entries of the general pool are not affected.
void FailNextGeneralAllocs(int count);
void* ObjectAlloc(std::size_t size);
void ObjectFree(void* address);
void* GeometryAlloc(std::size_t size);
void GeometryFree(void* address);
void* SceneObjectAlloc(std::size_t size);
void SceneObjectFree(void* address);
void* StringAlloc(std::size_t size);
void StringFree(void* address);
void* ImageAlloc(std::size_t size);
void ImageFree(void* address);
void* QuadrangleAlloc(std::size_t size);
void QuadrangleFree(void* address);
void* ParticleAlloc(std::size_t size);
void ParticleFree(void* address);

// The arena: bump allocation with no free; ResetArena releases all blocks but the first.
// Sizes round up to the alignment. A request above what one block holds after its link
// (32752 bytes) fails and leaves the arena with no room, so the next request opens a block.
void* ArenaAlloc(std::size_t size);
void ResetArena();

// Zero-filled memory from the system (see SystemMemory.h), counted in the pool total; null on
// failure.
void* SystemAllocChunk(std::size_t size);
void SystemFreeChunk(void* address);
// The size, at least `size`, that takes all of the system memory that SystemAllocChunk(size)
// sets aside (see SystemMemoryRoom); `size` itself when it is too large to be had.
std::size_t SystemChunkRoom(std::size_t size);

std::size_t GetPoolTotal();
// The limit becomes kilobytes x 1024 (in 64 bits). Until it is first set there is none.
void SetMemoryLimit(std::uint32_t kilobytes);
std::uint64_t GetMemoryLimit();
void SetLowMemoryFlag(int value);
int GetLowMemoryFlag();
// Registers a release of caches that CheckMemoryLimit runs when memory runs short (the renderer
// registers its own at start-up). Adding one twice keeps one; false when no slot is left.
bool AddPurgeHandler(void (*purge)());
// Runs the purge handlers, in the order they were added, when the total is above the limit or
// memory is low.
void CheckMemoryLimit();
