#include "board.h"

#include "lpc2148_map.h"

namespace sim {

Board::Board(const BoardConfig& config)
    : time_(config.cclk_hz),
      memory_(engine_, time_, trace_),
      cpu_(engine_, time_),
      rtc_(time_),
      display_(time_),
      buttons_{wired_button(ButtonId::Inc), wired_button(ButtonId::Dec), wired_button(ButtonId::Select)},
      heartbeat_(pin(wire(HeartbeatProbe{})), time_)
{
    memory_.set_access_clock(
        [this](std::uint32_t address, bool write) { cpu_.clock_peripheral_access(address, write); });
    memory_.fill_ram(config.ram_fill);
    memory_.attach(lpc2148::kGpioBase, lpc2148::kApbBlockSize, gpio_registers_);
    memory_.attach(lpc2148::kRtcBase, lpc2148::kApbBlockSize, rtc_);
    rtc_.set_time(config.rtc_time);
    rtc_.set_ccr(config.rtc_ccr);
    display_.set_fosc(config.display_fosc_hz);
    for (const Wire& w : kWiring) {
        if (const auto* signal = std::get_if<Hd44780::Signal>(&w.part))
            display_.connect(*signal, pin(w));
    }
    cpu_.set_loop_skipping(config.skip_counted_loops);
    cpu_.reset();
}

void Board::load(const ElfImage& image)
{
    load_into(image, memory_);
}

Button Board::wired_button(ButtonId id)
{
    const Wire& w = wire(id);
    return Button(std::string(w.name), pin(w), time_);
}

} // namespace sim
