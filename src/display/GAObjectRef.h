// The handle that owns one colour made by the application's display driver. Colours of the
// scheme, of objects and of display lists are all held this way.
#pragma once

#include "display/GANativeColor.h"

#include <cstdint>
#include <memory>

class GAObjectRef {
public:
    GAObjectRef() = default;
    explicit GAObjectRef(GANativeColor* color) : color_(color) {}
    GAObjectRef(const GAObjectRef&) = delete;
    GAObjectRef& operator=(const GAObjectRef&) = delete;

    // Holds a new copy of the source's colour; a handle copied from itself keeps its colour, and
    // an empty source (or no driver) leaves this handle empty. Returns this handle, so calls
    // chain.
    GAObjectRef& CopyColor(const GAObjectRef& source);
    // Holds a new colour of the four bytes red, green, blue, alpha (empty without a driver).
    GAObjectRef& SetColorBytes(const std::uint8_t* bytes);
    // Holds a new colour with these components, each taken as its low 8 bits.
    void SetColorComponents(int red, int green, int blue, int alpha);

    // Deletes the held colour first.
    void Reset(GANativeColor* color = nullptr) { color_.reset(color); }
    GANativeColor* Get() const { return color_.get(); }
    bool IsEmpty() const { return color_ == nullptr; }

private:
    std::unique_ptr<GANativeColor> color_;
};

// The packed 0xAARRGGBB colour of a handle; 0 for a null or empty handle.
std::uint32_t PackedColorOf(const GAObjectRef* handle);
