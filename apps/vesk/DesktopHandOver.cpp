// The desktop program is found through this program's own file, not through the search path or
// argv[0], so that the pair that was built together runs together.
#include "DesktopHandOver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The folder of the running program, with its final "/"; empty when the system does not say.
std::string OwnFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string file(path, static_cast<std::size_t>(length));
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace

int HandOverToDesktop(char** argv) {
    const std::string program = OwnFolder() + kDesktopProgramName;
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
