// The installed query of the control-point marker size.
#include "display/SchemeSizeSeam.h"

#include <atomic>

namespace {

std::atomic<ControlPointSizeQuery> installedSizeQuery{nullptr};

} // namespace

void InstallControlPointSizeQuery(ControlPointSizeQuery query) {
    installedSizeQuery.store(query);
}

int ControlPointMarkerSize() {
    const ControlPointSizeQuery query = installedSizeQuery.load();
    return query ? query() : 1;
}
