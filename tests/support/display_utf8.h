// The display's two rows as a person sees them, in the A00 ROM's UTF-8
// characters (CGRAM codes as circled digits, blank codes as spaces), joined
// by '\n'; blank while the display is off. For tests that compare what the
// module draws.
#pragma once

#include "charrom_a00.h"
#include "hd44780.h"

#include <string>

namespace firmware_test {

inline std::string utf8_view(const sim::Hd44780& lcd)
{
    auto row = [&](int r) { return lcd.display_on() ? sim::a00_utf8_text(lcd.visible_row(r)) : std::string(16, ' '); };
    return row(0) + '\n' + row(1);
}

} // namespace firmware_test
