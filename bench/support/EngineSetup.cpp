// Every benchmark program starts with the engine's start-up answers installed, before the
// benchmark library's main runs.
#include "app/EngineSeams.h"

namespace {

const bool engineReady = [] {
    InstallEngineSeams();
    return true;
}();

} // namespace
