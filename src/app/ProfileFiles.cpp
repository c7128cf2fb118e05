// Files beside the settings file.
#include "app/ProfileFiles.h"

#include "foundation/FileAccess.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string& Folder() {
    // A static inside the function is built on first use, so the folder can be set or read even
    // while other files' globals are being initialised.
    static std::string folder;
    return folder;
}

} // namespace

void SetProfileFolder(const std::string& folder) {
    Folder() = folder;
}

const std::string& ProfileFolder() {
    return Folder();
}

std::string ProfileFilePath(const std::string& name) {
    if (Folder().empty())
        return name;
    // Both "/a" and "/a/" give "/a/tools" for the name "tools". The empty folder is handled above
    // because back() needs at least one character.
    return Folder().back() == '/' ? Folder() + name : Folder() + "/" + name;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t limit) {
    const int handle = OpenFileHandle(path.c_str(), kFileRead);
    if (handle < 0)
        return false;
    // The data is gathered here and swapped in only on success, so a failure leaves the caller's
    // bytes unchanged.
    std::vector<std::uint8_t> read;
    std::uint8_t block[4096];
    bool ok = true;
    for (;;) {
        const std::int64_t count = ReadFileHandle(handle, block, sizeof block);
        if (count < 0) {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        // With a limit of 5000, a block of 4096 fits and a further 1000 fails; exactly 5000
        // passes.
        if (read.size() + static_cast<std::size_t>(count) > limit) {
            ok = false;
            break;
        }
        read.insert(read.end(), block, block + count);
    }
    CloseFileHandle(handle);
    if (ok)
        bytes.swap(read);
    return ok;
}

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
    if (!MakeDirectories(path.c_str()))
        return false;
    std::string temporary;
    const int handle = CreateTemporaryBeside(path, temporary);
    if (handle < 0)
        return false;
    bool written = WriteFileHandle(handle, data, size) == static_cast<std::int64_t>(size);
    // The call stands before "&& written" so that it runs even after a failed write; likewise
    // close below, which would otherwise leak the handle. Syncing before the rename puts the data
    // on disk before the name points to it.
    written = ::fsync(handle) == 0 && written;
    written = ::close(handle) == 0 && written;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}
