// The start-up thread, noted while the program's static data are set up.
#include "platform/UserInterfaceThread.h"

#include <thread>

namespace {

const std::thread::id startThread = std::this_thread::get_id();

} // namespace

bool IsUserInterfaceThread() {
    return std::this_thread::get_id() == startThread;
}
