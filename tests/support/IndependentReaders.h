// Readers that check the files the program writes without its own code: the walk of a
// full-frame AVI movie, and netpbm's tgatoppm for Targa files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Walks a full-frame movie: every chunk size inside its list, the index entries landing on the
// '00db' chunks, the frame counts of 'avih' and 'strh' (each checked as a test expectation).
// Answers the frames' bytes in order.
std::vector<std::string> WalkRiffMovie(const std::string& bytes);

// A picture as top-down rows of red, green, blue bytes.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::string rgb;
};

// What tgatoppm reads from a Targa file; width 0 when it fails or writes no 8-bit PPM.
RgbPicture DecodeTargaWithTgatoppm(const std::filesystem::path& path);
