// Splits the rows of a pass among worker threads: into contiguous bands for the passes whose
// result does not depend on the order in which rows are done, or as a wavefront for those that
// carry work along each row and down each column.
#pragma once

#include <functional>

// Calls `band` (first row, row past the last) once per band over rows 0 .. rowCount - 1; the
// calling thread does the first band and waits for the others. One worker or fewer, or a
// worker that cannot be started, leaves the work on the calling thread.
void ForEachRowBand(int rowCount, int workers, const std::function<void(int, int)>& band);

// Calls `cells` (row, first column, column past the last) over every row in blocks of
// `blockColumns` columns, each row's blocks from the left: a block starts only once the row
// above has finished every column up to the block's end, so that what a row carries to the
// right and down to the next row reaches it as it would on one thread. Rows are handed out in
// order to `workers` threads (the calling thread is one; fewer when threads cannot be had).
void ForEachRowWavefront(int rowCount, int columnCount, int blockColumns, int workers,
                         const std::function<void(int, int, int)>& cells);
