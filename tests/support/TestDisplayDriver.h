// The program's display driver, initialised and installed as the application's for the life of
// the object, as start-up installs it.
#pragma once

#include "app/VeskApp.h"
#include "display/D3DGADriver.h"

#include <memory>

class InstalledDisplayDriver {
public:
    explicit InstalledDisplayDriver(
        std::unique_ptr<DisplayDeviceSource> source = MakeSoftwareDisplay())
        : driver_(std::move(source)), previous_(GetApp().Driver) {
        driver_.ResetDefaults();
        initialized_ = driver_.Initialize() != 0;
        GetApp().Driver = &driver_;
    }
    ~InstalledDisplayDriver() { GetApp().Driver = previous_; }
    InstalledDisplayDriver(const InstalledDisplayDriver&) = delete;
    InstalledDisplayDriver& operator=(const InstalledDisplayDriver&) = delete;

    D3DGADriver& Driver() { return driver_; }
    bool Initialized() const { return initialized_; }

private:
    D3DGADriver driver_;
    GADriver* previous_;
    bool initialized_ = false;
};
