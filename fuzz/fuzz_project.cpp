// libFuzzer target: the input opened as a project file beside the seed folder's models,
// actions, materials and choreographies, which its references may name, then deleted.
#include "DocumentFuzz.h"

#include "app/CommandLineDocument.h"
#include "app/Project.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHost();
    CopySeedFolder();
    OpenCommandLineDocument(WriteFuzzInput("Fuzz.prj", data, size));
    delete GetCurrentProject();
    return 0;
}
