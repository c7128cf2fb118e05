// The scoped owner of one object: deletes it through its virtual destructor when the holder
// goes away.
#pragma once

#include <type_traits>
#include <utility>

template <class T> class OwnedPtr {
    static_assert(std::has_virtual_destructor_v<T>,
                  "OwnedPtr deletes through the object's virtual destructor");

public:
    OwnedPtr() = default;
    explicit OwnedPtr(T* object) : object_(object) {}
    OwnedPtr(OwnedPtr&& other) noexcept : object_(other.Release()) {}
    OwnedPtr& operator=(OwnedPtr&& other) noexcept {
        Reset(other.Release());
        return *this;
    }
    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;
    ~OwnedPtr() { delete object_; }

    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Gives up ownership without deleting.
    T* Release() { return std::exchange(object_, nullptr); }
    // Deletes the held object, if any, and holds `object` instead.
    void Reset(T* object = nullptr) {
        T* old = std::exchange(object_, object);
        delete old;
    }

private:
    T* object_ = nullptr;
};
