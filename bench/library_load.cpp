// The Libraries bar made from the profile off screen: five libraries of 100 model files of
// 200 KB each, every file with a thumbnail near its end. Each iteration makes the bar, which
// builds every library window, reads its library file and each entry's thumbnail and size.
// And one library of 32,000 model files (links to one small model with a thumbnail), of which a
// window shows a few dozen.
#include "app/LibraryProfile.h"
#include "platform/Profile.h"
#include "shell/library/CLibraryBar.h"
#include "shell/library/CLibraryTab.h"

#include <QApplication>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kLibraries = 5;
constexpr int kModelsPerLibrary = 100;
constexpr std::size_t kModelBytes = 200 * 1024;
constexpr int kLargeLibraryEntries = 32000;

std::string ModelWithIcon(int seed, std::size_t bytes = kModelBytes) {
    std::string icon = "[ICON]\r\n";
    for (int row = 0; row < 32; ++row) {
        for (int x = 0; x < 32; ++x) {
            char pixel[8];
            std::snprintf(pixel, sizeof pixel, "%02x%02x%02x", (x * 8 + seed) & 0xff, row * 8,
                          0x80);
            icon += pixel;
        }
        icon += "\r\n";
    }
    icon += "[ENDICON]\r\n[ENDFIGUREFILE]\r\n";
    std::string text = "[FIGUREFILE]\r\n";
    while (text.size() + icon.size() + 32 < bytes)
        text += "Name=padding of the model body\r\n";
    text.resize(std::max(text.size(), bytes - std::min(bytes, icon.size())), ' ');
    return text + icon;
}

// The files, the profile and the frame the bar docks in, made once.
struct LibraryLoadPlace {
    LibraryLoadPlace() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "library_load";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        folder = fs::temp_directory_path() / ("vesk_library_load_" + std::to_string(getpid()));
        fs::create_directories(folder);
        InstallProfile(&profile);
        MakeLargeLibrary();
        for (int library = 0; library < kLibraries; ++library) {
            const fs::path models = folder / ("models" + std::to_string(library));
            fs::create_directories(models);
            std::string text = "Description=Library " + std::to_string(library) + "\r\n";
            for (int model = 0; model < kModelsPerLibrary; ++model) {
                const std::string file = "Model" + std::to_string(model) + ".mdl";
                std::ofstream(models / file, std::ios::binary) << ModelWithIcon(model);
                text += "Object=models" + std::to_string(library) + "/" + file + "\r\n";
            }
            const fs::path path = folder / ("Library" + std::to_string(library) + ".lbr");
            std::ofstream(path, std::ios::binary) << text;
        }
        frame = std::make_unique<QMainWindow>();
        frame->resize(1280, 800);
        frame->show();
    }

    // Hard links: 32,000 names of one file take no room.
    void MakeLargeLibrary() {
        const fs::path models = folder / "large";
        fs::create_directories(models);
        const fs::path model = models / "Model.mdl";
        std::ofstream(model, std::ios::binary) << ModelWithIcon(0, 8 * 1024);
        std::string text = "Description=Large\r\n";
        for (int entry = 0; entry < kLargeLibraryEntries; ++entry) {
            const std::string file = "Model" + std::to_string(entry) + ".mdl";
            fs::create_hard_link(model, models / file);
            text += "Object=large/" + file + "\r\n";
        }
        largeLibrary = folder / "Large.lbr";
        std::ofstream(largeLibrary, std::ios::binary) << text;
    }

    // The profile names the five libraries, or the large one alone.
    void NameLibraries(bool large) {
        if (large) {
            WriteLibraryCount(1);
            WriteLibraryFileName(1, largeLibrary.c_str());
            return;
        }
        WriteLibraryCount(kLibraries);
        for (int library = 0; library < kLibraries; ++library)
            WriteLibraryFileName(library + 1,
                                 (folder / ("Library" + std::to_string(library) + ".lbr")).c_str());
    }
    ~LibraryLoadPlace() {
        InstallProfile(nullptr);
        fs::remove_all(folder);
        // Made once and ended with the program, when the toolkit's own statics may be gone
        // already: the window and the application are left to the system.
        static_cast<void>(frame.release());
        static_cast<void>(application.release());
    }

    std::unique_ptr<QApplication> application;
    MemoryProfile profile;
    fs::path folder;
    std::unique_ptr<QMainWindow> frame;
    fs::path largeLibrary;
};

LibraryLoadPlace& Place() {
    static LibraryLoadPlace place;
    return place;
}

void BM_LoadLibraryList(benchmark::State& state) {
    LibraryLoadPlace& place = Place();
    place.NameLibraries(false);
    for (auto _ : state) {
        auto bar = std::make_unique<CLibraryBar>(place.frame.get());
        benchmark::DoNotOptimize(bar->GetTabWindow().GetTabCount());
        state.PauseTiming();
        bar.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLibraryList)->Unit(benchmark::kMillisecond);

// The bar with the library of 32,000 entries, shown as at start-up.
void BM_LoadLargeLibrary(benchmark::State& state) {
    LibraryLoadPlace& place = Place();
    place.NameLibraries(true);
    for (auto _ : state) {
        auto bar = std::make_unique<CLibraryBar>(place.frame.get());
        bar->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(bar->GetTabWindow().GetTabCount());
        state.PauseTiming();
        bar.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLargeLibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
