// The grid model file, written line by line as the model writer would.
#include "GridModel.h"

namespace {

// Each crossing of the grid has two control points, one on its row spline and one on its column
// spline, with separate ids. Write may be called once per writer, since it moves the text out.
class GridWriter {
public:
    explicit GridWriter(GridModelSize size) : size_(size) {}

    std::string Write();

private:
    // Ids start at 1 and run along the rows: with 4 rows and 3 columns, row 1, column 2 gives 1 *
    // 3 + 2 + 1 = 6.
    std::uint32_t RowPoint(int row, int column) const {
        return static_cast<std::uint32_t>(row * size_.columns + column + 1);
    }
    // Column ids follow all the row ids and run down the columns. In the same grid they span 13 to
    // 24, and row 1, column 2 gives 12 + 2 * 4 + 1 + 1 = 22.
    std::uint32_t ColumnPoint(int row, int column) const {
        return static_cast<std::uint32_t>(size_.rows * size_.columns + column * size_.rows + row +
                                          1);
    }
    void Append(const std::string& line) {
        text_ += line;
        text_ += "\r\n";
    }

    GridModelSize size_;
    std::string text_;
};

std::string GridWriter::Write() {
    const int rows = size_.rows;
    const int columns = size_.columns;
    Append("[FIGUREFILE]");
    Append("GreatestCPID=" + std::to_string(size_.ControlPoints()));
    Append("[MESH]");
    Append("Version=1");
    Append("Splines=" + std::to_string(rows + columns));
    for (int row = 0; row < rows; ++row) {
        Append("CPs=" + std::to_string(columns));
        for (int column = 0; column < columns; ++column) {
            Append("1 0 " + std::to_string(RowPoint(row, column)));
            Append(std::to_string(column) + " " + std::to_string(row) + " 0.5");
            Append("0");
            Append("0");
        }
    }
    for (int column = 0; column < columns; ++column) {
        Append("CPs=" + std::to_string(rows));
        for (int row = 0; row < rows; ++row) {
            Append("1 1 " + std::to_string(ColumnPoint(row, column)));
            // Where a row point has its coordinates, a column point names the row point at the
            // same crossing, whose id the loop above has already written.
            Append(std::to_string(RowPoint(row, column)));
            Append("0");
            Append("0");
        }
    }
    Append("[ENDMESH]");
    Append("[PATCHES]");
    Append("Version=1");
    Append("Count=" + std::to_string(size_.Patches()));
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            Append("26");
            // The corners go round the cell, alternating between row and column points. The first
            // cell of the 4 by 3 grid is written as 1 17 5 14.
            Append(std::to_string(RowPoint(row, column)) + " " +
                   std::to_string(ColumnPoint(row, column + 1)) + " " +
                   std::to_string(RowPoint(row + 1, column + 1)) + " " +
                   std::to_string(ColumnPoint(row + 1, column)));
        }
    }
    Append("[ENDPATCHES]");
    Append("[SEGMENT]");
    Append("Name=Body");
    Append("End=0 0 10");
    Append("[ENDSEGMENT]");
    Append("[SEGMENT]");
    Append("Name=Top");
    Append("[NONSKINNEDCPS]");
    Append("Count=" + std::to_string(rows / 2 * columns));
    for (int row = rows / 2; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            Append(std::to_string(RowPoint(row, column)));
    }
    Append("[ENDNONSKINNEDCPS]");
    Append("[ENDSEGMENT]");
    Append("[GROUP]");
    Append("Name=Edge");
    Append("Count=" + std::to_string(columns));
    // The group is the whole of row 0, ids 1 to the number of columns.
    for (int column = 0; column < columns; ++column)
        Append(std::to_string(RowPoint(0, column)));
    Append("[ENDGROUP]");
    Append("[ENDFIGUREFILE]");
    return std::move(text_);
}

} // namespace

std::string GridModelFile(GridModelSize size) {
    return GridWriter(size).Write();
}
