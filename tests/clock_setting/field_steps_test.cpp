// How INC and DEC move the value of a field: one step per press in the
// hours, repeating while held in the minutes and seconds, never past the
// field's range.
#include "clock_setting/dialog_fixture.h"

#include <tuple>

namespace clock_setting_test {
namespace {

using Digits = std::vector<std::string>;

// The values from `first` to `last`, one step apart, as the dialog draws them.
Digits counting(int first, int last)
{
    Digits d;
    for (int v = first; v != last; v += first < last ? 1 : -1)
        d.push_back(two_digits(v));
    d.push_back(two_digits(last));
    return d;
}

std::string field_case_name(const ::testing::TestParamInfo<Field>& info) { return field_name(info.param); }

class ClockSettingSteps : public ClockSettingTest {
protected:
    // Lets go of select, which is held to open the dialog or to confirm a
    // field, and presses INC and DEC together while the settle delay runs:
    // the next field's first test of a button is the first to see the pair.
    // (Pressed at a random moment, the pair may fall between the tests of
    // INC and DEC within a pass, and DEC acts first.)
    void release_select_pressing_both()
    {
        release(ButtonId::Select);
        run_ms(2.0);
        press(ButtonId::Inc);
        press(ButtonId::Dec);
    }
};

// However long INC or DEC is held in the hours field, it moves the value by
// one; the next step needs a new press.
TEST_F(ClockSettingSteps, HoursMoveOneStepPerPressHoweverLongHeld)
{
    enter_dialog();
    Cycles from = now();
    hold(ButtonId::Inc, 1000.0, kStepMs);
    expect_field("Hora:", "01");
    step(ButtonId::Inc);
    hold(ButtonId::Dec, 1000.0);
    EXPECT_EQ(digits_shown_since(from), (Digits{"01", "02", "01"}));
    expect_field("Hora:", "01");
}

// With INC and DEC both held in the hours field, INC acts first and holds
// the pass until it is released; DEC, still held, acts after the settle
// delay and then holds the pass in its turn.
TEST_F(ClockSettingSteps, HoursWithIncAndDecHeldTogetherTakeIncFirst)
{
    invite();
    Cycles from = now();
    release_select_pressing_both();
    run_ms(300.0);
    EXPECT_EQ(digits_shown_since(from), (Digits{"01"})) << "DEC acted while INC was held";

    release(ButtonId::Inc);
    Cycles inc_released = now();
    run_ms(300.0);
    std::vector<ValueShown> shown = values_shown_since(inc_released);
    ASSERT_EQ(shown.size(), 1u) << "DEC repeated while held";
    EXPECT_EQ(shown[0].digits, "00");
    EXPECT_GE(shown[0].at - inc_released, 100 * kDelayUnit) << "DEC acted without the settle delay";

    release(ButtonId::Dec);
    confirm();
    ASSERT_EQ(time_writes().size(), 1u);
    EXPECT_EQ(time_writes()[0].value, 0);
}

class RepeatingField : public ClockSettingTest, public ::testing::WithParamInterface<Field> {};

// A held INC or DEC in the minutes or seconds field repeats, one step per
// pass of the field, each pass taking a delay of 120 units and the drawing.
TEST_P(RepeatingField, StepsRepeatWhileHeld)
{
    enter_field(GetParam());
    Cycles from = now();
    hold(ButtonId::Inc, 500.0);
    std::vector<ValueShown> up = values_shown_since(from);
    ASSERT_GE(up.size(), 5u) << "INC does not repeat";
    EXPECT_EQ(digits_shown_since(from), counting(1, int(up.size())));
    for (std::size_t i = 1; i < up.size(); ++i) {
        EXPECT_GE(up[i].at - up[i - 1].at, 120 * kDelayUnit) << "step " << i;
        EXPECT_LT(up[i].at - up[i - 1].at, 150 * kDelayUnit) << "step " << i;
    }

    from = now();
    hold(ButtonId::Dec, 250.0);
    Digits down = digits_shown_since(from);
    ASSERT_GE(down.size(), 3u) << "DEC does not repeat";
    EXPECT_EQ(down, counting(int(up.size()) - 1, int(up.size()) - int(down.size())));
}

INSTANTIATE_TEST_SUITE_P(Fields, RepeatingField, ::testing::Values(Field::Minutes, Field::Seconds), field_case_name);

class HeldTogether : public ClockSettingSteps, public ::testing::WithParamInterface<std::tuple<Field, int>> {};

// With INC and DEC held together each pass raises the value and lowers it
// again, so it stays; at the largest value only DEC acts in the first pass,
// and the value settles one below.
TEST_P(HeldTogether, IncAndDecKeepTheValue)
{
    const auto [field, start] = GetParam();
    const bool at_top = start == largest_value(field);
    const int settled = at_top ? start - 1 : start;
    Cycles from;
    if (at_top) {
        // INC has nothing to do there: whichever button the firmware tests
        // first, DEC is the first to act.
        enter_field(field);
        steps(ButtonId::Inc, start);
        from = now();
        press(ButtonId::Inc);
        press(ButtonId::Dec);
    } else {
        // The value carried over from the hours.
        enter_dialog();
        steps(ButtonId::Inc, start);
        if (field == Field::Seconds)
            confirm();
        press(ButtonId::Select);
        run_ms(kStepMs);
        from = now();
        release_select_pressing_both();
    }
    // Let go just after a DEC step, while its delay runs.
    ASSERT_TRUE(run_until([&] {
        Digits d = digits_shown_since(from);
        return d.size() >= 5 && d.back() == two_digits(settled);
    }, 1.0, 0.5));
    release(ButtonId::Inc);
    release(ButtonId::Dec);
    run_ms(30.0);

    Digits shown = digits_shown_since(from);
    Digits alternating;
    for (std::size_t i = 0; i < shown.size(); ++i)
        alternating.push_back(two_digits((i % 2 == 0) == at_top ? settled : settled + 1));
    EXPECT_EQ(shown, alternating);
    expect_field(prompt_of(field), two_digits(settled));
    confirm();
    ASSERT_FALSE(time_writes().empty());
    EXPECT_EQ(time_writes().back().value, settled);
}

INSTANTIATE_TEST_SUITE_P(Fields, HeldTogether,
                         ::testing::Combine(::testing::Values(Field::Minutes, Field::Seconds), ::testing::Values(3, 59)),
                         [](const auto& info) {
                             return std::string(field_name(std::get<0>(info.param))) + "From" +
                                    two_digits(std::get<1>(info.param));
                         });

class EveryField : public ClockSettingTest, public ::testing::WithParamInterface<Field> {};

// INC climbs to the field's largest value and stays; DEC comes down to 0 and
// stays: no value wraps round.
TEST_P(EveryField, ValuesRunFromZeroToTheLargestWithoutWrapping)
{
    const int largest = largest_value(GetParam());
    enter_field(GetParam());
    Cycles from = now();
    steps(ButtonId::Inc, largest + 2);
    EXPECT_EQ(digits_shown_since(from), counting(1, largest));

    from = now();
    steps(ButtonId::Dec, largest + 2);
    EXPECT_EQ(digits_shown_since(from), counting(largest - 1, 0));
}

INSTANTIATE_TEST_SUITE_P(Fields, EveryField, ::testing::Values(Field::Hours, Field::Minutes, Field::Seconds),
                         field_case_name);

struct BoundCase {
    const char* name;
    Field field;
    ButtonId button;
    int value;          // where the button can move the value no further
};

class AtTheBound : public ClockSettingTest, public ::testing::WithParamInterface<BoundCase> {};

// At its bound a button does nothing at all: nothing is drawn, and with no
// wait for its release a press of select confirms the field while it is
// still held.
TEST_P(AtTheBound, AHeldButtonDoesNothing)
{
    const BoundCase& c = GetParam();
    enter_field(c.field);
    steps(ButtonId::Inc, c.value);
    Cycles from = now();
    press(c.button);
    run_ms(300.0);
    EXPECT_TRUE(digits_shown_since(from).empty()) << "the value moved past its bound";

    confirm();
    ASSERT_FALSE(time_writes().empty()) << "select was not seen while the button was held";
    EXPECT_EQ(time_writes().back().field, c.field);
    EXPECT_EQ(time_writes().back().value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, AtTheBound,
    ::testing::Values(BoundCase{"HoursDecAtZero", Field::Hours, ButtonId::Dec, 0},
                      BoundCase{"MinutesDecAtZero", Field::Minutes, ButtonId::Dec, 0},
                      BoundCase{"SecondsDecAtZero", Field::Seconds, ButtonId::Dec, 0},
                      BoundCase{"HoursIncAt23", Field::Hours, ButtonId::Inc, 23},
                      BoundCase{"MinutesIncAt59", Field::Minutes, ButtonId::Inc, 59},
                      BoundCase{"SecondsIncAt59", Field::Seconds, ButtonId::Inc, 59}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace clock_setting_test
