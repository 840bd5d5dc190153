// Prints the A00 character ROM for the browser test, which reads the page's
// dot matrix back into characters: one line a code, "CC RRRRRRRRRRRRRRRR",
// the code and its eight dot rows in hex (bit 4 the leftmost dot), as the
// page's frames carry a cell.
#include "charrom_a00.h"

#include <cstdio>

int main()
{
    for (unsigned code = 0x10; code < 0x100; ++code) {
        std::printf("%02x ", code);
        for (std::uint8_t row : sim::a00_glyph(std::uint8_t(code)))
            std::printf("%02x", row);
        std::printf("\n");
    }
    return 0;
}
