// A file's stamp is its identity, size and time of last change: a replacement by rename gives a
// new identity, an edit in place a new time and mostly a new size.
#include "foundation/FileStamps.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <tuple>

namespace {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const FileStamp& other) const {
        return std::tie(device, inode, size, seconds, nanoseconds) ==
               std::tie(other.device, other.inode, other.size, other.seconds, other.nanoseconds);
    }
};

// One file has many paths ("./", "../", links): its entry is under the resolved one.
std::string Key(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool StampOf(const std::string& path, FileStamp& stamp) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp = {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
             status.st_mtim.tv_nsec};
    return true;
}

std::mutex stampsLock;
std::map<std::string, FileStamp>& Stamps() {
    static auto* stamps = new std::map<std::string, FileStamp>;
    return *stamps;
}

} // namespace

void RememberFileStamp(const std::string& nativePath) {
    FileStamp stamp;
    if (!StampOf(nativePath, stamp))
        return;
    const std::lock_guard<std::mutex> lock(stampsLock);
    Stamps()[Key(nativePath)] = stamp;
}

bool ChangedSinceRemembered(const std::string& nativePath) {
    const std::string key = Key(nativePath);
    FileStamp remembered;
    {
        const std::lock_guard<std::mutex> lock(stampsLock);
        auto found = Stamps().find(key);
        if (found == Stamps().end())
            return false;
        remembered = found->second;
    }
    FileStamp now;
    return StampOf(nativePath, now) && !(now == remembered);
}
