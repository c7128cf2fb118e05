// A model file of a grid of splines: rows of points and columns stacked on them, the patches
// between them, two segments (the upper half of the rows kept by the second) and a group along
// the first row, in the writer's form.
#pragma once

#include <string>

struct GridModelSize {
    int rows;
    int columns;

    int ControlPoints() const { return 2 * rows * columns; }
    int Patches() const { return (rows - 1) * (columns - 1); }
};

// The 100,000 points of 200 rows of 250; 49,551 patches.
inline constexpr GridModelSize kGridModel100k{200, 250};
// The 900,000 points of 600 rows of 750: 1,350 splines, 448,651 patches.
inline constexpr GridModelSize kGridModel900k{600, 750};

std::string GridModelFile(GridModelSize size);
