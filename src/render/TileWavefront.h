// Tiles of a pass in which each tile needs the one above it and the one on its left finished
// first, as the dithering's errors run down the columns and along the rows: the workers take
// whichever tile is ready, so that no worker waits on a strip of columns of its own.
#pragma once

#include <functional>

// Calls `tile` (band, strip) once for each of bands x strips tiles, on up to `workers` threads
// (see ForEachTask), and returns when all are done. Tile (b, s) starts only after (b - 1, s) and
// (b, s - 1) have returned, and whatever they wrote is visible to it; the ready tiles nearest the
// top left go first. After the last strip's tile of band b returns, `lastStripDone(b)` is called
// (when given) on the thread that ran it, while the other workers go on: calls for different
// bands may overlap or come out of order, and each sees what the tiles of bands up to b wrote.
void ForEachWavefrontTile(int bands, int strips, int workers,
                          const std::function<void(int band, int strip)>& tile,
                          const std::function<void(int band)>& lastStripDone = {});
