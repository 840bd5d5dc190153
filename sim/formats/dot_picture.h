// The picture a character module shows: cells of 5x8 dots on a
// yellow-green glass, as a real STN module looks under light. Dots that are
// off stay faintly visible, as the liquid crystal does; a gap separates the
// dots of a cell and a wider one the cells; a margin of glass surrounds all.
// Knows nothing of the HD44780: the display model fills the grid.
#pragma once

#include "rgb_image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

struct DotGrid {
    unsigned rows = 0;
    unsigned cols = 0;
    // rows * cols cells, row-major; in each of a cell's 8 dot rows, bit 4 is
    // the leftmost dot and bit 0 the rightmost.
    std::vector<std::array<std::uint8_t, 8>> cells;
};

constexpr Rgb kGlassColour{0x9C, 0xC4, 0x3C};
constexpr Rgb kDotOnColour{0x1E, 0x2A, 0x10};
constexpr Rgb kDotOffColour{0x8E, 0xB6, 0x36};

// Where things fall in the picture, in pixels, at a given scale.
struct DotLayout {
    unsigned scale;
    unsigned dot() const { return 2 * scale; }
    unsigned dot_gap() const { return scale; }
    unsigned cell_gap_x() const { return 2 * scale; }
    unsigned cell_gap_y() const { return 3 * scale; }   // lines sit further apart than cells
    unsigned margin() const { return 6 * scale; }
    unsigned dot_pitch() const { return dot() + dot_gap(); }
    unsigned cell_pitch_x() const { return 5 * dot_pitch() + cell_gap_x(); }
    unsigned cell_pitch_y() const { return 8 * dot_pitch() + cell_gap_y(); }

    // Top-left pixel of one dot: cell (row, col), dot (dot_row, dot_col).
    unsigned dot_x(unsigned col, unsigned dot_col) const
    {
        return margin() + col * cell_pitch_x() + dot_col * dot_pitch();
    }
    unsigned dot_y(unsigned row, unsigned dot_row) const
    {
        return margin() + row * cell_pitch_y() + dot_row * dot_pitch();
    }
    unsigned width(unsigned cols) const;
    unsigned height(unsigned rows) const;
};

// The grid painted on the glass. Throws std::invalid_argument for a scale of
// 0 or a grid whose cell count is not rows * cols.
RgbImage paint_dots(const DotGrid& grid, unsigned scale);

} // namespace sim
