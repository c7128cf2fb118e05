// File access over POSIX, with the program's paths resolved to this machine's paths first.
#include "foundation/FileAccess.h"

#include "foundation/CharClass.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Resolves the program's paths to native ones and does the file work on them through POSIX calls.
// Functions that take a String name pass it through NativePath first, which tries the spelling as
// given and then walks the path component by component, ignoring case where it must. Handles from
// OpenFileHandle feed the read, write and seek functions, and OpenStdioFile builds on it for plain
// reading. CreateTemporaryBeside is different: it expects a path that is already native.
bool EntryExists(const std::string& path) {
    struct stat status;
    // lstat does not follow links, so a link whose target is missing still counts as an entry and
    // keeps its spelling.
    return ::lstat(path.c_str(), &status) == 0;
}

bool IsFolder(const char* nativePath) {
    struct stat status;
    return ::stat(nativePath, &status) == 0 && S_ISDIR(status.st_mode);
}

// Refuses anything but a regular file and takes back the non-blocking mode it was opened in.
bool KeepRegularFile(int handle) {
    struct stat status;
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // O_NONBLOCK served only to keep the open from waiting; the other status flags are kept as
    // they were.
    const int mode = ::fcntl(handle, F_GETFL);
    return mode >= 0 && ::fcntl(handle, F_SETFL, mode & ~O_NONBLOCK) == 0;
}

// An empty folder stands for the current one, so the name stays relative; a folder that already
// ends in a slash, such as the root, gets no second one.
std::string ChildPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entry of `folder` whose name equals `name` ignoring case; the first in name order when
// several do, so that the answer does not depend on the order of the listing. Empty when none.
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return std::string();
    std::string match;
    while (dirent* entry = ::readdir(listing)) {
        // strcmp compares bytes, so of "Head.mdl" and "HEAD.mdl" the second wins, whichever is
        // listed first.
        if (CompareNoCase(entry->d_name, name.c_str()) == 0 &&
            (match.empty() || std::strcmp(entry->d_name, match.c_str()) < 0))
            match = entry->d_name;
    }
    ::closedir(listing);
    return match;
}

// A bare "C:" becomes "/", so a non-empty path never comes out empty; NativePath relies on that
// when it reads the first and last characters.
std::string WithoutDrive(std::string path) {
    if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
        path.erase(0, 2);
        if (path.empty() || path[0] != '/')
            path.insert(0, "/");
    }
    return path;
}

} // namespace

String NativePath(const String& path) {
    if (path.IsEmpty())
        return String("");
    std::string slashed(path.Text());
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    slashed = WithoutDrive(std::move(slashed));
    if (EntryExists(slashed))
        return String(slashed.c_str());

    // With only "/models/Head.mdl" on disk, "/Models/head.mdl" starts from "/", finds "models" for
    // its first component and then "Head.mdl" inside it, giving the name on disk.
    std::string resolved = slashed[0] == '/' ? "/" : "";
    bool looking = true; // false from the first component that exists in no case
    std::size_t start = 0;
    while (start < slashed.size()) {
        std::size_t end = slashed.find('/', start);
        if (end == std::string::npos)
            end = slashed.size();
        std::string component = slashed.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        std::string exact = ChildPath(resolved, component);
        if (looking && !EntryExists(exact)) {
            std::string match = FindEntryIgnoringCase(resolved, component);
            // Once a component is missing, nothing below it can exist, so the later ones are
            // appended without listing folders.
            looking = !match.empty();
            if (looking)
                exact = ChildPath(resolved, match);
        }
        resolved = std::move(exact);
    }
    // Splitting loses a trailing slash. It is put back because MakeDirectories creates only the
    // folders that have a slash after them.
    if (slashed.back() == '/' && !resolved.empty() && resolved.back() != '/')
        resolved += '/';
    return String(resolved.c_str());
}

int OpenFileHandle(const String& name, int flags) {
    // The mask can also yield 3, which is no access mode and is refused below.
    int access = flags & 0x3;
    if (name.IsEmpty() || access > kFileReadWrite)
        return -1;
    int openFlags = O_CLOEXEC;
    openFlags |= access == kFileWrite ? O_WRONLY : (access == kFileReadWrite ? O_RDWR : O_RDONLY);
    if (flags & kFileCreate)
        openFlags |= O_CREAT;
    if (flags & kFileTruncate)
        openFlags |= O_TRUNC;
    // Only regular files are read: opening a named pipe waits for a writer that may never come,
    // so a read opens without waiting and is refused when it finds anything else.
    const bool reading = access == kFileRead && !(flags & (kFileCreate | kFileTruncate));
    if (reading)
        openFlags |= O_NONBLOCK;
    String native = NativePath(name);
    int handle;
    do
        handle = ::open(native.CStr(), openFlags, 0666);
    while (handle < 0 && errno == EINTR);
    if (handle >= 0 && reading && !KeepRegularFile(handle)) {
        ::close(handle);
        // Set after close, which could itself change errno.
        errno = EINVAL;
        return -1;
    }
    return handle;
}

void CloseFileHandle(int handle) {
    if (handle >= 0)
        ::close(handle);
}

std::int64_t ReadFileHandle(int handle, void* buffer, std::size_t count) {
    std::size_t done = 0;
    // A single read may deliver less than asked, so the loop goes on until the buffer is full or
    // the file ends. An error after some bytes still answers -1, and the partial count is lost.
    while (done < count) {
        ssize_t read = ::read(handle, static_cast<char*>(buffer) + done, count - done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        done += static_cast<std::size_t>(read);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t WriteFileHandle(int handle, const void* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t written = ::write(handle, static_cast<const char*>(buffer) + done, count - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure too; otherwise the loop could repeat without
        // progress.
        if (written <= 0)
            return -1;
        done += static_cast<std::size_t>(written);
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t SeekFileHandle(int handle, std::int64_t offset, SeekOrigin origin) {
    int whence = origin == kSeekCurrent ? SEEK_CUR : (origin == kSeekEnd ? SEEK_END : SEEK_SET);
    return ::lseek(handle, static_cast<off_t>(offset), whence);
}

std::size_t CopyBytes(const void* source, void* destination, std::size_t count) {
    std::memmove(destination, source, count);
    return count;
}

std::FILE* OpenStdioFile(const String& name, const char* mode) {
    if (name.IsEmpty() || !mode)
        return nullptr;
    // "r" and "rb" take the route that refuses pipes and devices; "r+", which also writes, goes to
    // fopen with the writing modes.
    if (mode[0] == 'r' && !std::strchr(mode, '+')) {
        const int handle = OpenFileHandle(name, kFileRead);
        std::FILE* file = handle >= 0 ? ::fdopen(handle, mode) : nullptr;
        // A failed fdopen leaves the handle open, so it is closed here; CloseFileHandle ignores
        // the -1 of a failed open.
        if (!file)
            CloseFileHandle(handle);
        return file;
    }
    return std::fopen(NativePath(name).CStr(), mode);
}

bool IsFileBeingWritten(std::FILE* file) {
    const int handle = file ? ::fileno(file) : -1;
    if (handle < 0)
        return false;
    // The system refuses a read lease on a file that is open for writing.
    if (::fcntl(handle, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(handle, F_SETLEASE, F_UNLCK);
        return false;
    }
    // EAGAIN is the conflict with another open; any other error means that the lease could not be
    // tried, which counts as not being written.
    return errno == EAGAIN;
}

bool ReadTextLine(String& line, std::FILE* file) {
    std::string text;
    int c = EOF;
    // Tells an empty line, which is a result, from the end of the file. A last line without "\n"
    // is still returned.
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        text.push_back(static_cast<char>(c));
    }
    if (!any || (c == EOF && std::ferror(file)))
        return false;
    // Text files of the program end their lines with "\r\n", also when written on Windows.
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    // Assigned as a C string, so a line containing a zero byte is cut there.
    line = text.c_str();
    return true;
}

bool DeleteFileByName(const String& name) {
    return !name.IsEmpty() && ::unlink(NativePath(name).CStr()) == 0;
}

bool FileExists(const String& name) {
    return !name.IsEmpty() && ::access(NativePath(name).CStr(), F_OK) == 0;
}

bool FolderExists(const String& path) {
    return !path.IsEmpty() && IsFolder(NativePath(path).CStr());
}

bool IsSameFile(const String& a, const String& b) {
    struct stat first, second;
    return !a.IsEmpty() && !b.IsEmpty() && ::stat(NativePath(a).CStr(), &first) == 0 &&
           ::stat(NativePath(b).CStr(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool MakeDirectories(const String& path) {
    String native = NativePath(path);
    if (IsFolder(native.GetDirectory().CStr()))
        return true;
    std::string text(native.CStr());
    // Each slash ends one prefix: "/a/b/c.txt" tries "", "/a" and "/a/b", parents first, and never
    // reaches the file name. The empty prefix before a leading slash is skipped.
    for (std::size_t end = text.find('/'); end != std::string::npos;
         end = text.find('/', end + 1)) {
        std::string folder = text.substr(0, end);
        if (folder.empty() || IsFolder(folder.c_str()))
            continue;
        // EEXIST is accepted when another process made the folder after the test above, but not
        // when a file holds the name.
        if (::mkdir(folder.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolder(folder.c_str())))
            return false;
    }
    return true;
}

int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
    // The process id separates programs, and the atomic counter separates calls and threads within
    // this one.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1));
        // O_EXCL makes the open fail when the name is taken, so an existing file is never opened
        // or overwritten.
        int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0) {
            struct stat status;
            // The mode given to open is narrowed by the umask, so the target's permission bits are
            // set explicitly; if that fails, the file is used all the same.
            if (::stat(target.c_str(), &status) == 0)
                ::fchmod(handle, status.st_mode & 07777);
            return handle;
        }
        // Only a taken name is worth another attempt; other errors would come back with the next
        // name.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}
