// Button event scripts and the inline event options: what a good script
// schedules, in time order, and a line-numbered message for each bad line.
#include "button_script.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using sim::ButtonAction;
using sim::ButtonEvent;
using sim::ButtonId;

constexpr auto Press = ButtonAction::Press;
constexpr auto Release = ButtonAction::Release;

std::vector<ButtonEvent> parse(const std::string& text)
{
    std::istringstream in(text);
    return sim::parse_button_script(in, "script.txt");
}

std::string error_of(const std::string& text)
{
    try {
        parse(text);
    } catch (const sim::ScriptError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(ButtonScript, SchedulesEventsByTimeKeepingTheOrderOfEqualTimes)
{
    auto events = parse("# boot, then set the clock\n"
                        "\n"
                        "2s     SELECT press   # enter the dialog\n"
                        "1.5s\tinc press\r\n"
                        "1.7s inc release\n"
                        "2s dec Press\n"
                        "  3s select tap\n");
    std::vector<ButtonEvent> want{
        {1'500'000'000, ButtonId::Inc, Press},
        {1'700'000'000, ButtonId::Inc, Release},
        {2'000'000'000, ButtonId::Select, Press},
        {2'000'000'000, ButtonId::Dec, Press},
        {3'000'000'000, ButtonId::Select, Press},
        {3'000'000'000 + sim::kTapLengthNs, ButtonId::Select, Release},
    };
    EXPECT_EQ(events, want);
}

TEST(ButtonScript, EmptyAndCommentOnlyScriptsScheduleNothing)
{
    for (const char* text : {"", "\n\n", "# nothing\n   # at all", " \t \r\n"})
        EXPECT_TRUE(parse(text).empty()) << text;
}

TEST(ButtonScript, BadLinesAreReportedWithTheirLineNumber)
{
    struct Case { std::string text; std::string message; };
    const Case cases[] = {
        {"1s inc press\n2s foo press\n", "script.txt:2: unknown button 'foo' (inc, dec or select)"},
        {"1s inc push\n", "script.txt:1: unknown action 'push' (press, release or tap)"},
        {"\n\n1 inc press\n", "script.txt:3: bad duration '1': missing unit (ns, us, ms, s, m, h)"},
        {"-1s inc press\n", "script.txt:1: bad duration '-1s': must not be negative"},
        {"1s inc\n", "script.txt:1: expected '<time> <button> <press|release|tap>', got '1s inc'"},
        {"1s inc press now\n", "script.txt:1: expected '<time> <button> <press|release|tap>', "
                               "got '1s inc press now'"},
        {"# ok\n1s in\xff press\n", "script.txt:2: unknown button 'in\\xFF'"},
        {"18446744073709551615ns inc tap\n", "script.txt:1: tap at"},
    };
    for (const auto& c : cases) {
        std::string got = error_of(c.text);
        EXPECT_EQ(got.substr(0, c.message.size()), c.message) << "script: " << c.text;
    }
}

TEST(ButtonScript, FileIsReadByPathAndAMissingFileSaysSo)
{
    std::string path = std::string(TEST_DATA_DIR) + "/button_script_test.txt";
    {
        std::ofstream(path) << "0.5s dec tap\nbad line\n";
    }
    try {
        sim::load_button_script(path);
        ADD_FAILURE() << "accepted a bad line";
    } catch (const sim::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ":2: expected", 0), 0u) << e.what();
    }

    std::string missing = std::string(TEST_DATA_DIR) + "/no-such-script.txt";
    try {
        sim::load_button_script(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const sim::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot read: No such file or directory");
    }
}

TEST(ButtonScript, InlineEventsNameTimeAndButton)
{
    EXPECT_EQ(sim::parse_inline_events("press", "2s:inc"),
              (std::vector<ButtonEvent>{{2'000'000'000, ButtonId::Inc, Press}}));
    EXPECT_EQ(sim::parse_inline_events("release", "2.2s:Dec"),
              (std::vector<ButtonEvent>{{2'200'000'000, ButtonId::Dec, Release}}));
    EXPECT_EQ(sim::parse_inline_events("tap", "3s:select"),
              (std::vector<ButtonEvent>{{3'000'000'000, ButtonId::Select, Press},
                                        {3'200'000'000, ButtonId::Select, Release}}));

    for (const char* bad : {"2s", "2s:", ":inc", "2:inc", "2s:inc:x"})
        EXPECT_THROW(sim::parse_inline_events("press", bad), std::invalid_argument) << bad;
}

TEST(ButtonScript, MergeKeepsTheFirstListAheadAtEqualTimes)
{
    std::vector<ButtonEvent> script{{1'000, ButtonId::Inc, Press}, {3'000, ButtonId::Inc, Release}};
    std::vector<ButtonEvent> options{{1'000, ButtonId::Dec, Press}, {2'000, ButtonId::Dec, Release}};
    std::vector<ButtonEvent> want{{1'000, ButtonId::Inc, Press},
                                  {1'000, ButtonId::Dec, Press},
                                  {2'000, ButtonId::Dec, Release},
                                  {3'000, ButtonId::Inc, Release}};
    EXPECT_EQ(sim::merge_by_time(script, options), want);
}

TEST(ButtonId, NamesReadBackWithoutRegardToCase)
{
    for (ButtonId id : sim::kAllButtons) {
        std::string name(sim::button_name(id));
        EXPECT_EQ(sim::parse_button(name), id);
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(sim::parse_button(name), id);
    }
    for (const char* other : {"", "in", "incc", "sel", "INC "})
        EXPECT_EQ(sim::parse_button(other), std::nullopt) << other;
}

} // namespace
