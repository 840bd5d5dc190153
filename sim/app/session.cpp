#include "session.h"

#include "image_file.h"
#include "input_error.h"

#include <filesystem>
#include <system_error>

namespace sim::app {

namespace {

// 0x11: counters enabled, clocked from the 32.768 kHz oscillator. The RTC
// is battery-backed: on a board someone has used, it was set and has been
// running before the power came on.
constexpr std::uint8_t kRunningRtc = Rtc::kClkEn | Rtc::kClkSrc;

FirmwareImage load_image(const std::string& path)
{
    try {
        return load_image_file(path);
    } catch (const ImageError& e) {
        throw InputError(e.what());
    }
}

std::vector<ButtonEvent> all_events(const CliOptions& options)
{
    if (!options.script_path)
        return options.button_events;
    try {
        return merge_by_time(options.button_events, load_button_script(*options.script_path));
    } catch (const ScriptError& e) {
        throw InputError(std::string("--script: ") + e.what());
    }
}

std::vector<std::filesystem::path> inputs(const CliOptions& options)
{
    std::vector<std::filesystem::path> files{options.elf_path};
    if (options.script_path)
        files.push_back(*options.script_path);
    return files;
}

std::optional<GdbListener> listen_for_gdb(const CliOptions& options)
{
    if (!options.gdb_port)
        return std::nullopt;
    try {
        return std::optional<GdbListener>(std::in_place, *options.gdb_port);
    } catch (const std::system_error& e) {
        throw InputError(e.what());
    }
}

BoardConfig board_config(const CliOptions& options)
{
    TimeOfDay start = options.rtc_start.value_or(host_local_time());
    BoardConfig config;
    config.xtal_hz = options.xtal_hz;
    if (options.ram_fill)
        config.ram_fill = *options.ram_fill;
    config.rtc_time = {std::uint8_t(start.hours), std::uint8_t(start.minutes), std::uint8_t(start.seconds)};
    config.rtc_ccr = kRunningRtc;
    return config;
}

void schedule(Board& board, const ButtonEvent& event)
{
    Button& button = board.button(event.button);
    auto act = event.action == ButtonAction::Press ? &Button::press : &Button::release;
    board.time().schedule(board.time().at_ns(event.at_ns), [&button, act] { (button.*act)(); });
}

} // namespace

Session::Session(CliOptions options)
    : options_(std::move(options)),
      image_(load_image(options_.elf_path)),
      events_(all_events(options_)),
      recorders_(options_, inputs(options_)),
      gdb_listener_(listen_for_gdb(options_)),
      board_(std::make_unique<Board>(board_config(options_)))
{
    // Long runs: the recorders and views listen; nothing needs the history.
    board_->trace().set_recording(false);
    board_->display().set_recording(false);
    board_->load(image_);
    recorders_.attach(*board_);
    if (options_.hold_select)
        board_->button(ButtonId::Select).press();
    for (const ButtonEvent& event : events_)
        schedule(*board_, event);
}

} // namespace sim::app
