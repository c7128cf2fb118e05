// dynamic_cast for walks that test every object they pass: whether an object's class
// derives from the one asked for is found once per class and then looked up by the class's
// type_info, which costs far less than a dynamic_cast through a deep hierarchy.
#pragma once

#include "foundation/VeskObject.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

// dynamic_cast<T*>(object), for a class T that derives from VeskObject along one path only, so
// that the VeskObject of any object of a class derived from T lies in its T.
template <class T> T* KnownCast(VeskObject* object) {
    static_assert(std::is_base_of_v<VeskObject, T>);
    if (!object)
        return nullptr;
    struct Answer {
        const std::type_info* type = nullptr;
        bool derives = false;
    };
    // The classes met last on this thread, one slot per class hashed by its type_info's address.
    thread_local std::array<Answer, 64> answers{};
    const std::type_info& type = typeid(*object);
    Answer& slot = answers[(reinterpret_cast<std::size_t>(&type) >> 4) % answers.size()];
    if (slot.type != &type) {
        slot.type = &type;
        slot.derives = dynamic_cast<T*>(object) != nullptr;
    }
    return slot.derives ? static_cast<T*>(object) : nullptr;
}

template <class T> const T* KnownCast(const VeskObject* object) {
    return KnownCast<T>(const_cast<VeskObject*>(object));
}
