// A walk through every screen the firmware has, as a person at the board
// would take it: power-up with select held, the clock-setting dialog with
// all three fields, main-loop passes, the INC and DEC banners, and the
// reading mode with a page turned each way, and the clock line moving
// column by column until it wraps. Each screen is waited for, so a
// firmware that skips one fails the walk instead of passing unnoticed.
#pragma once

#include "support/firmware_test.h"

#include <string>

namespace board_interface_test {

class ScreenTour : public firmware_test::FirmwareTest {
protected:
    void tour_every_screen();

private:
    // Runs until line 1 starts with `prefix`; fails the test if it never does.
    void reach(const std::string& what, const std::string& prefix, double max_s = 5.0);
    // Runs until a dialog field shows its value at column 6.
    void reach_shown_value(const std::string& field);
    // Held long enough for a pass of the main loop to see it (a pass takes
    // some 325 ms and looks at the buttons once, at its end), then released.
    void click(firmware_test::ButtonId button, double hold_ms = 400.0);
    void reach_main_loop();
    void tour_clock_setting_dialog();
    void tour_clock_line_moves();
    void tour_banners();
    void tour_reading_mode();
};

} // namespace board_interface_test
