// The fuzz targets' scratch folder: one of the process's own in the system's temporary folder
// (TMPDIR, or /tmp), made when it is first asked for and removed with everything in it when the
// process ends, so that a replay of the seeds leaves nothing behind.
#pragma once

#include <filesystem>

const std::filesystem::path& FuzzScratchFolder();
