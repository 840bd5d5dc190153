// The judge of screens knows what the firmware can show, and nothing more:
// a clock one column too far, an hour of 24, a page whose second line does
// not follow its first are faults.
#include "legal_screens.h"

#include <gtest/gtest.h>

namespace soak {
namespace {

std::string text()
{
    std::string t;
    for (int i = 0; i < 189; ++i)
        t += char('A' + i % 26);
    return t + '\0';
}

struct Case {
    const char* name;
    std::string row0, row1;
    std::optional<Screen> screen;
};

const std::string kBlank(16, ' ');
const std::string kName = "Tolvane K. Qudez";

const Case kCases[] = {
    {"caption_after_banner", "RTC LPC2148     ", kBlank, Screen::MainLoop},
    {"name_and_clock_at_0", kName, "23:59:59        ", Screen::MainLoop},
    {"name_and_clock_at_8", kName, "        00:00:00", Screen::MainLoop},
    {"window_with_code_0", std::string("olvane K. Qudez") + '\0', " 12:30:00       ", Screen::MainLoop},
    {"window_wrapping", "               T", "  12:30:00      ", Screen::MainLoop},
    {"clock_past_column_8", kName, "         00:00:0", std::nullopt},
    {"hour_24", kName, "24:00:00        ", std::nullopt},
    {"minute_60", kName, "12:60:00        ", std::nullopt},
    {"clock_with_a_stray_character", kName, "12:00:00  x     ", std::nullopt},
    {"marquee_without_clock", kName, kBlank, std::nullopt},
    {"name_misspelt", "Tolvane K. Qudex", "12:00:00        ", std::nullopt},
    {"banner", "BT INC          ", kBlank, Screen::Banner},
    {"banner_with_clock", "BT DEC          ", "12:00:00        ", std::nullopt},
    {"first_page", "ABCDEFGHIJKLMNO ", "PQRSTUVWXYZABCD ", Screen::Reading},
    {"page_out_of_step", "ABCDEFGHIJKLMNO ", "QRSTUVWXYZABCDE ", std::nullopt},
    {"last_page_with_code_0", std::string("XYZABCDEFG") + '\0' + "     ", kBlank, Screen::Reading},
    {"hour_prompt", "Hora:           ", kBlank, Screen::Dialog},
    {"hour_23", "Hora: 23        ", kBlank, Screen::Dialog},
    {"hour_24_in_dialog", "Hora: 24        ", kBlank, std::nullopt},
    {"seconds_59", "Seg.: 59        ", kBlank, Screen::Dialog},
    {"set_clock_prompt", "Acertar RTC     ", kBlank, Screen::Dialog},
    {"cleared", kBlank, kBlank, Screen::Blank},
};

class ScreenJudge : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenJudge, KnowsTheFirmwaresScreens)
{
    static const LegalScreens screens(text());
    const Case& c = GetParam();
    LegalScreens::Verdict v = screens.judge(c.row0, c.row1);
    EXPECT_EQ(v.screen, c.screen) << v.fault;
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenJudge, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace soak
