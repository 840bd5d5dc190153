#include "board.h"

#include "lpc2148_map.h"

namespace sim {

// D7 is on the lowest pin: the data lines run in reverse order on the port.
const Board::DisplayWire Board::kDisplayWiring[7] = {
    {16, Hd44780::Signal::DB7, "D7"}, {17, Hd44780::Signal::DB6, "D6"}, {18, Hd44780::Signal::DB5, "D5"},
    {19, Hd44780::Signal::DB4, "D4"}, {20, Hd44780::Signal::E, "E"},    {21, Hd44780::Signal::RW, "RW"},
    {22, Hd44780::Signal::RS, "RS"},
};

int Board::button_pin(ButtonId id)
{
    switch (id) {
    case ButtonId::Inc: return 28;
    case ButtonId::Dec: return 29;
    case ButtonId::Select: return 30;
    }
    return -1;
}

Board::Board(const BoardConfig& config)
    : time_(config.cclk_hz),
      memory_(engine_, time_, trace_),
      cpu_(engine_, time_),
      rtc_(time_),
      display_(time_),
      inc_("INC", gpio_.pin(kButtonPort, button_pin(ButtonId::Inc)), time_),
      dec_("DEC", gpio_.pin(kButtonPort, button_pin(ButtonId::Dec)), time_),
      select_("select", gpio_.pin(kButtonPort, button_pin(ButtonId::Select)), time_),
      heartbeat_(gpio_.pin(kHeartbeatPort, kHeartbeatPin), time_)
{
    memory_.set_access_clock(
        [this](std::uint32_t address, bool write) { cpu_.clock_peripheral_access(address, write); });
    memory_.fill_ram(config.ram_fill);
    memory_.attach(lpc2148::kGpioBase, lpc2148::kApbBlockSize, gpio_registers_);
    memory_.attach(lpc2148::kRtcBase, lpc2148::kApbBlockSize, rtc_);
    rtc_.set_time(config.rtc_time);
    rtc_.set_ccr(config.rtc_ccr);
    display_.set_fosc(config.display_fosc_hz);
    for (std::size_t i = 0; i < display_wires_.size(); ++i) {
        Hd44780::Signal line = kDisplayWiring[i].line;
        display_wires_[i] = gpio_.pin(kDisplayPort, kDisplayWiring[i].pin).on_change(
            [this, line](bool level) { display_.set_signal(line, level); });
    }
    cpu_.set_loop_skipping(config.skip_counted_loops);
    cpu_.reset();
}

void Board::load(const ElfImage& image)
{
    load_into(image, memory_);
}

Button& Board::button(ButtonId id)
{
    switch (id) {
    case ButtonId::Inc: return inc_;
    case ButtonId::Dec: return dec_;
    case ButtonId::Select: return select_;
    }
    return select_;
}

} // namespace sim
