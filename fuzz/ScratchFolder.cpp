/*
 * A function-local static makes the directory on the first call and deletes it at normal exit; an
 * abort skips the destructor and leaves the folder behind.
 */
#include "ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        if (error)
            temporary = "/tmp";
        std::string pattern = (temporary / "vesk-fuzz-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so path_ must be copied from pattern
        // afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

const std::filesystem::path& FuzzScratchFolder() {
    static const ScratchFolder folder;
    return folder.Path();
}
