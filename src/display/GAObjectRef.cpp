// Colour handles, their colours always made by the application's driver.
#include "display/GAObjectRef.h"

#include "display/DriverSeam.h"
#include "display/GADriver.h"

// Replaces the colour a handle owns with one the driver makes from another handle, four bytes or
// four components; without a driver the handle ends up empty.
GAObjectRef& GAObjectRef::CopyColor(const GAObjectRef& source) {
    // Without this return, copying a handle to itself while no driver is installed would delete
    // its colour.
    if (&source == this)
        return *this;
    GADriver* driver = GetGADriver();
    Reset(driver ? driver->NewColorCopy(&source) : nullptr);
    return *this;
}

GAObjectRef& GAObjectRef::SetColorBytes(const std::uint8_t* bytes) {
    GADriver* driver = GetGADriver();
    Reset(driver && bytes ? driver->NewColorBytes(bytes) : nullptr);
    return *this;
}

void GAObjectRef::SetColorComponents(int red, int green, int blue, int alpha) {
    GADriver* driver = GetGADriver();
    Reset(driver ? driver->NewDefaultColor() : nullptr);
    if (color_)
        color_->SetRGBA(red, green, blue, alpha);
}

std::uint32_t PackedColorOf(const GAObjectRef* handle) {
    return handle && handle->Get() ? PackedColor(*handle->Get()) : 0;
}
