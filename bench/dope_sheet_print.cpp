// `vesk --print` of a project whose Actions folder holds one long dope sheet: the program as a
// user starts it, reading the sheet's 16,000 to 64,000 entries, adding them to the project tree,
// printing them and deleting the project with its tree. Each doubling should about double the
// time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

// The files of one run, removed at its end.
struct ScratchFiles {
    ScratchFiles() { std::filesystem::create_directories(path); }
    ~ScratchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("vesk_dope_sheet_print_" + std::to_string(getpid()));
};

const std::filesystem::path& Folder() {
    static const ScratchFiles files;
    return files.path;
}

// The project naming a dope-sheet file of `entries` entries beside it.
std::filesystem::path WriteProject(int entries) {
    const std::string name = "Long" + std::to_string(entries);
    std::ofstream sheet(Folder() / (name + ".dps"), std::ios::binary);
    sheet << "[DOPESHEETFILE]\r\n";
    for (int entry = 1; entry <= entries; ++entry)
        sheet << "[DOPEFRAME]\r\nName=" << (entry % 2 ? "Open" : "Shut") << "\r\nFrame=" << entry
              << "\r\n[ENDDOPEFRAME]\r\n";
    sheet << "[ENDDOPESHEETFILE]\r\n";
    const std::filesystem::path project = Folder() / (name + ".prj");
    std::ofstream(project, std::ios::binary)
        << "[PROJECT]\r\n[ACTIONS]\r\n[DOPESHEET]\r\nName=" << name
        << ".dps\r\n[ENDDOPESHEET]\r\n[ENDACTIONS]\r\n[ENDPROJECT]\r\n";
    return project;
}

// Runs `vesk --print PROJECT` with its report thrown away; whether it exited with 0.
bool Print(const std::filesystem::path& project) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = VESK_PROGRAM;
    std::string option = "--print";
    std::string file = project.string();
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void BM_PrintLongDopeSheet(benchmark::State& state) {
    const std::filesystem::path project = WriteProject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!Print(project)) {
            state.SkipWithError("vesk --print failed");
            break;
        }
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PrintLongDopeSheet)
    ->Arg(16000)
    ->Arg(32000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
