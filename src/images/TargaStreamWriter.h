// A Targa file written while its image is still being made: the bands of rows that the maker
// reports final are coded and written on the maker's own threads, so that the file is nearly
// written when the last row is.
#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <memory>

class ImageBuffer;

class TargaStreamWriter {
public:
    // The file of `image` (as WriteTargaFile writes it) to `path`. Nothing is made yet. The
    // image's size, channels and rows stay as they are until Finish; its rows are filled as
    // RowsFinal reports.
    TargaStreamWriter(const ImageBuffer& image, const String& path, bool withAlpha);
    // The file of a `width` x `height` picture given as `rows` of 0xAABBGGRR values, as a
    // four-channel image with those pixels would be written; `settings` gives the rest (gamma,
    // key colour, premultiplied alpha, reference values and regions).
    TargaStreamWriter(const ImageBuffer& settings, const std::uint32_t* const* rows, int width,
                      int height, const String& path, bool withAlpha);
    // Deletes the temporary file unless Finish put it in place.
    ~TargaStreamWriter();
    TargaStreamWriter(const TargaStreamWriter&) = delete;
    TargaStreamWriter& operator=(const TargaStreamWriter&) = delete;

    // The image's rows 0 .. rows - 1 hold their final pixels: codes the bands they complete that
    // no other call took and writes whatever is next in order, making the temporary file first.
    // Any thread; calls may overlap and come in any order. A failure shows in Finish.
    void RowsFinal(int rows);
    // Once no RowsFinal call runs any more: codes and writes the rest on `workers` threads, then
    // the developer block, the extension area (with the image's settings as they are now) and
    // the footer, and replaces the file at `path`. False, the old file left as it was, when the
    // image is incomplete or anything could not be made or written.
    bool Finish(int workers);

private:
    struct Bands;
    std::unique_ptr<Bands> bands_;
};
