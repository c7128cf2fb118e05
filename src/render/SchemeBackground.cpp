// The installed query of the scheme's background colour.
#include "render/SchemeBackground.h"

#include <atomic>

namespace {

std::atomic<SchemeBackgroundQuery> installedQuery{nullptr};

} // namespace

void InstallSchemeBackground(SchemeBackgroundQuery query) {
    installedQuery.store(query);
}

ColorBytes SchemeBackgroundColor() {
    const SchemeBackgroundQuery query = installedQuery.load();
    return query ? query() : ColorBytes{};
}
