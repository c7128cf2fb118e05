// The set-up shared by the fuzz targets of the document readers.
#include "DocumentFuzz.h"

#include "ScratchFolder.h"

#include "app/EngineSeams.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "platform/HeadlessHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

HeadlessHost& FuzzHost() {
    // Made by the first call and never deleted, so the installed services keep a valid host until
    // the process ends.
    static HeadlessHost* host = [] {
        auto* made = new HeadlessHost;
        made->defaultAnswer = kAnswerNo;
        InstallHostServices(made);
        InstallEngineSeams();
        return made;
    }();
    // Cleared on each call, so that one run's records do not carry over into the next.
    host->ClearRecords();
    return *host;
}

void CopySeedFolder() {
    // The initialiser of a function's static runs once. If the copy throws, the static stays unset
    // and the next call tries again.
    static const bool copied = [] {
        namespace fs = std::filesystem;
        const fs::path source(VESK_SOURCE_DIR);
        const std::pair<const char*, const char*> folders[] = {
            {"examples", ""},
            {"tests/data/model", ""},
            {"tests/data/animation", ""},
            {"tests/data/materials", ""},
            {"tests/data/choreography/Scenes", "Scenes"},
        };
        for (const auto& [from, to] : folders) {
            const fs::path target = FuzzScratchFolder() / to;
            fs::create_directories(target);
            // Reads the folder's direct entries without descending, and throws if the folder is
            // missing.
            for (const fs::directory_entry& entry : fs::directory_iterator(source / from)) {
                const std::string extension = entry.path().extension().string();
                // The comparison is case-sensitive. A file of the same name already in the target
                // is replaced; without overwrite_existing the copy would throw.
                if (extension == ".mdl" || extension == ".act" || extension == ".mat" ||
                    extension == ".cho")
                    fs::copy_file(entry.path(), target / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
            }
        }
        return true;
    }();
    (void)copied;
}

String FreshSeedCopy(const char* folder, const char* name) {
    // Read once and written with plain writes: a file copy through the kernel can be broken off
    // by the fuzzer's timer signal.
    static std::map<std::string, std::string> fixtures;
    // The whole path is the key, so equal names from two folders are cached apart, though both are
    // written to the same scratch name.
    const std::string source = std::string(VESK_SOURCE_DIR) + "/" + folder + "/" + name;
    auto found = fixtures.find(source);
    if (found == fixtures.end()) {
        std::ifstream file(source, std::ios::binary);
        std::ostringstream bytes;
        // An empty fixture sets the fail bit on bytes and not on file, so the check below stops
        // for a file that did not open but lets an empty one through.
        bytes << file.rdbuf();
        if (!file)
            std::abort();
        found = fixtures.emplace(source, bytes.str()).first;
    }
    // Later calls write from this cached text, which undoes whatever the last run saved over the
    // copy.
    const std::string& bytes = found->second;
    return WriteFuzzInput(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Only builds the path; it does not check that the file exists.
String SeedPath(const char* name) {
    return String((FuzzScratchFolder() / name).string().c_str());
}

String WriteFuzzInput(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = (FuzzScratchFolder() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The close is checked too, since buffered bytes may fail to reach the disk only then. An
    // empty input passes, as fwrite returns 0 for a size of 0.
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    return String(path.c_str());
}

void ExerciseModel(FigureCache& model) {
    model.FindPatches();
    model.RecomputeTangents();
    // Volatile, so the compiler cannot drop the reads. One coordinate from each vector is enough
    // to follow all three pointers.
    volatile float sink = 0;
    ForEachModelPoint(model.splines, [&](ControlPoint* point) {
        sink = sink + point->GetWorldPosition()->x + point->GetInTangent()->y +
               point->GetOutTangent()->z;
    });
}
