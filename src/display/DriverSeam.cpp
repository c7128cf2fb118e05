// The installed query of the application's display driver.
#include "display/DriverSeam.h"

#include <atomic>

namespace {

std::atomic<DriverQuery> installedQuery{nullptr};

} // namespace

void InstallDriverQuery(DriverQuery query) {
    installedQuery.store(query);
}

GADriver* GetGADriver() {
    const DriverQuery query = installedQuery.load();
    return query ? query() : nullptr;
}
