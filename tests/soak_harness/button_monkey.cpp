#include "button_monkey.h"

namespace soak {

ButtonMonkey::ButtonMonkey(std::uint64_t seed, double longest_idle_s)
    : random_(seed), longest_idle_s_(longest_idle_s)
{
}

// A touch shorter than a pass of the main loop is mostly missed; a long
// hold keeps a banner up or repeats a dialog value.
double ButtonMonkey::hold_length()
{
    double kind = random_.uniform();
    if (kind < 0.15)
        return random_.log_uniform(0.001, 0.03);
    if (kind < 0.70)
        return random_.log_uniform(0.03, 0.4);
    if (kind < 0.97)
        return random_.log_uniform(0.4, 3.0);
    return random_.log_uniform(3.0, 20.0);
}

// The firmware looks at select once, some 1.34 s after power-up: a hold
// from power-up outlasts that about one time in three.
double ButtonMonkey::select_at_power_up()
{
    return power_ups_++ % 2 == 0 ? random_.log_uniform(0.2, 4.0) : 0.0;
}

void ButtonMonkey::press(sim::Board& board)
{
    double which = random_.uniform();
    sim::ButtonId button = which < 0.35 ? sim::ButtonId::Inc : which < 0.7 ? sim::ButtonId::Dec : sim::ButtonId::Select;
    board.button(button).hold_until(board.time().now() + board.time().from_seconds(hold_length()));
    ++presses_;
}

double ButtonMonkey::wait_for(std::optional<Screen> shown)
{
    bool idle = shown == Screen::MainLoop && random_.uniform() < 0.7;
    return idle ? random_.log_uniform(2.0, longest_idle_s_) : random_.log_uniform(0.02, 1.0);
}

} // namespace soak
