// The installed query of the control-point marker size.
#include "display/SchemeSizeSeam.h"

#include <atomic>

namespace {

std::atomic<ControlPointSizeQuery> installedQuery{nullptr};

} // namespace

void InstallControlPointSizeQuery(ControlPointSizeQuery query) {
    installedQuery.store(query);
}

int ControlPointMarkerSize() {
    const ControlPointSizeQuery query = installedQuery.load();
    return query ? query() : 1;
}
