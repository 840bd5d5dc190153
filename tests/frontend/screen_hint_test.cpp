// The hint line tells the firmware's screens apart from what the display
// shows, and says for each what the buttons do there.
#include "screen_hint.h"

#include <gtest/gtest.h>

namespace frontend_test {
namespace {

using sim::app::Screen;

struct ScreenCase {
    const char* name;
    bool lit;
    const char* line1;
    const char* line2;
    Screen screen;
};

class ScreenOf : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenOf, TellsTheScreenFromTheDisplay)
{
    const ScreenCase& c = GetParam();
    sim::app::DisplayFrame frame;
    frame.lit = c.lit;
    frame.rows = {c.line1, c.line2};
    EXPECT_EQ(sim::app::screen_of(frame), c.screen);
    EXPECT_EQ(sim::app::screen_hint(c.screen).empty(), c.screen == Screen::Unknown);
}

const std::string kBlank(16, ' ');
const std::string kCode0Marquee = std::string("olvane K. Qudez") + '\0';

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenOf,
    ::testing::Values(ScreenCase{"off", false, "GCC ARM - Inicio", "Tolvane K. Qudez", Screen::Off},
                      ScreenCase{"splash", true, "GCC ARM - Inicio", "Tolvane K. Qudez", Screen::Splash},
                      ScreenCase{"set_clock_asked", true, "Acertar RTC     ", kBlank.c_str(), Screen::SetClockAsked},
                      ScreenCase{"hours_prompt", true, "Hora:           ", kBlank.c_str(), Screen::Hours},
                      ScreenCase{"minutes_24", true, "Min.: 24        ", kBlank.c_str(), Screen::Minutes},
                      ScreenCase{"seconds_59", true, "Seg.: 59        ", kBlank.c_str(), Screen::Seconds},
                      ScreenCase{"main_marquee", true, "Tolvane K. Qudez", "   12:34:56     ", Screen::Main},
                      ScreenCase{"main_blank_marquee", true, kBlank.c_str(), "12:34:56        ", Screen::Main},
                      ScreenCase{"caption_after_banner", true, "RTC LPC2148     ", kBlank.c_str(), Screen::Main},
                      ScreenCase{"banner_inc", true, "BT INC          ", kBlank.c_str(), Screen::Banner},
                      ScreenCase{"reading_page", true, "Era uma vez um  ", "rei que tinha   ", Screen::ReadingPage},
                      ScreenCase{"reading_cleared", true, kBlank.c_str(), kBlank.c_str(), Screen::Blank},
                      ScreenCase{"other_firmware", true, "Hello, world!!!!", kBlank.c_str(), Screen::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace frontend_test
