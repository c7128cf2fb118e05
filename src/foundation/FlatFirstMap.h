// A hash table from keys to values in one block of memory, open-addressed with linear probing:
// a lookup chases no pointers and adding allocates nothing between the table's growths. A key
// keeps the first value it was added with. For the large indexes that searching a model
// builds, one entry per point or patch.
#pragma once

#include "foundation/SystemMemory.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

template <typename Key, typename Value, typename Hash, typename Equal = std::equal_to<Key>>
class FlatFirstMap {
public:
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    // Room for `entries` without growing.
    void Reserve(std::size_t entries) {
        if (entries * 2 > slots_.size())
            Rehash(std::bit_ceil(std::max<std::size_t>(entries * 2, kLeastSlots)));
    }
    // Adds `value` for `key` unless the key has a value already.
    void AddFirst(const Key& key, const Value& value) {
        Reserve(count_ + 1);
        Slot& slot = slots_[PlaceOf(key)];
        if (slot.used)
            return;
        slot = {key, value, true};
        ++count_;
    }
    // The value of `key`; null when it has none.
    const Value* Find(const Key& key) const {
        if (slots_.empty())
            return nullptr;
        const Slot& slot = slots_[PlaceOf(key)];
        return slot.used ? &slot.value : nullptr;
    }

private:
    static constexpr std::size_t kLeastSlots = 64;
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    // Where `key` is, or the free slot where it would go; the table is never more than half
    // full.
    std::size_t PlaceOf(const Key& key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.used || Equal{}(slot.key, key))
                return i;
        }
    }
    void Rehash(std::size_t size) {
        std::vector<Slot, SystemMemoryAllocator<Slot>> old(size);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.used)
                slots_[PlaceOf(slot.key)] = slot;
    }

    std::vector<Slot, SystemMemoryAllocator<Slot>> slots_;
    std::size_t count_ = 0;
};
