#include "dot_picture.h"

#include <stdexcept>

namespace sim {

unsigned DotLayout::width(unsigned cols) const
{
    // No gap follows the last cell's last dot.
    unsigned cells = cols == 0 ? 0 : cols * cell_pitch_x() - cell_gap_x() - dot_gap();
    return 2 * margin() + cells;
}

unsigned DotLayout::height(unsigned rows) const
{
    unsigned cells = rows == 0 ? 0 : rows * cell_pitch_y() - cell_gap_y() - dot_gap();
    return 2 * margin() + cells;
}

RgbImage paint_dots(const DotGrid& grid, unsigned scale)
{
    if (scale == 0)
        throw std::invalid_argument("picture scale must be at least 1");
    if (grid.cells.size() != std::size_t(grid.rows) * grid.cols)
        throw std::invalid_argument("dot grid has " + std::to_string(grid.cells.size()) +
                                    " cells for " + std::to_string(grid.rows) + " x " +
                                    std::to_string(grid.cols));
    DotLayout layout{scale};
    RgbImage image(layout.width(grid.cols), layout.height(grid.rows), kGlassColour);
    for (unsigned row = 0; row < grid.rows; ++row)
        for (unsigned col = 0; col < grid.cols; ++col) {
            const auto& cell = grid.cells[std::size_t(row) * grid.cols + col];
            for (unsigned dy = 0; dy < 8; ++dy)
                for (unsigned dx = 0; dx < 5; ++dx) {
                    bool on = cell[dy] & (0x10 >> dx);
                    unsigned x0 = layout.dot_x(col, dx), y0 = layout.dot_y(row, dy);
                    for (unsigned y = y0; y < y0 + layout.dot(); ++y)
                        for (unsigned x = x0; x < x0 + layout.dot(); ++x)
                            image.set(x, y, on ? kDotOnColour : kDotOffColour);
                }
        }
    return image;
}

} // namespace sim
