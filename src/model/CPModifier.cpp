// Control-point modifier entries and modifiers: their memory, and the frame a modifier runs at.
#include "model/CPModifier.h"

#include "animation/Action.h"
#include "foundation/MemoryPool.h"

// Draws modifiers and their entries from the general allocator, frees an entry's modifiers with
// it, and reads a modifier's frame from its action, or 0 without one.
void* CPModifier::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void CPModifier::operator delete(void* address) noexcept {
    GeneralFree(address);
}

std::int32_t CPModifier::Frame() const {
    return action ? static_cast<std::int32_t>(action->GetTime()) : 0;
}

CPModifierEntry::~CPModifierEntry() {
    // The list head moves on first, because deleting the modifier ends its next pointer too.
    while (CPModifier* modifier = modifiers) {
        modifiers = modifier->next;
        delete modifier;
    }
}

void* CPModifierEntry::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void CPModifierEntry::operator delete(void* address) noexcept {
    GeneralFree(address);
}
