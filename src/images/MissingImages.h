// What the programs without windows say about the image maps that were kept without their
// images: each such image file once, with what is wrong with it.
#pragma once

#include <string>
#include <vector>

class VeskObject;

// "Image <file>: <what is wrong>" for every image marked Missing that an image map (decal,
// environment map, rotoscope) under `root` shows, each file once, in the order of the tree.
std::vector<std::string> MissingImageLines(const VeskObject& root);
