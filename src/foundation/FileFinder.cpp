// Folder listing over POSIX directory streams.
#include "foundation/FileFinder.h"

#include "foundation/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>

// Walks a folder through one POSIX directory stream: Begin opens it and steps to the first entry,
// and Next closes it and answers true once the entries run out.
FileFinder::~FileFinder() {
    Close();
}

bool FileFinder::Begin(const String& folder) {
    Close();
    if (folder.IsEmpty())
        return true;
    search_ = ::opendir(NativePath(folder).CStr());
    return Next();
}

bool FileFinder::Next() {
    if (!search_)
        return true;
    entry_ = ::readdir(search_);
    if (!entry_) {
        Close();
        return true;
    }
    return false;
}

bool FileFinder::IsFolder() const {
    if (!entry_)
        return false;
    // Links and entries without a reported type need fstatat; with flags 0 it follows a link, so a
    // link to a folder counts as a folder.
    if (entry_->d_type != DT_UNKNOWN && entry_->d_type != DT_LNK)
        return entry_->d_type == DT_DIR;
    struct stat status;
    return ::fstatat(::dirfd(search_), entry_->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

const char* FileFinder::GetName() const {
    return entry_ ? entry_->d_name : nullptr;
}

void FileFinder::Close() {
    if (search_)
        ::closedir(search_);
    search_ = nullptr;
    entry_ = nullptr;
}
