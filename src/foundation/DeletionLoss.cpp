// The installed answer to what a deletion takes from other objects.
#include "foundation/DeletionLoss.h"

namespace {

DeletionLossQuery installedLossQuery = nullptr;

} // namespace

DeletionLossQuery InstallDeletionLossQuery(DeletionLossQuery query) {
    DeletionLossQuery before = installedLossQuery;
    installedLossQuery = query;
    return before;
}

String DescribeDeletionLoss(VeskObject& doomed) {
    return installedLossQuery ? installedLossQuery(doomed) : String();
}
