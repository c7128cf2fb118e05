// Splits the rows of a pass into contiguous bands, one per worker thread, for the passes whose
// result does not depend on the order in which rows are done.
#pragma once

#include <functional>

// Calls `band` (first row, row past the last) once per band over rows 0 .. rowCount - 1 on the
// calling thread and the waiting workers (see ForEachTask), and returns when all are done. Bands
// start in order, so a band may wait for rows of the one before it. One worker or fewer, or no
// thread to be had, leaves the work on the calling thread.
void ForEachRowBand(int rowCount, int workers, const std::function<void(int, int)>& band);

// Calls `chunk` (first row, row past the last) over rows 0 .. rowCount - 1 in chunks of
// `chunkRows`, handed out in order to whichever worker is free: for passes whose dear rows
// lie together, which contiguous bands would leave to one worker. Falls back as ForEachRowBand.
void ForEachRowChunk(int rowCount, int workers, int chunkRows,
                     const std::function<void(int, int)>& chunk);
