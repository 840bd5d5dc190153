// One run of the simulated board as the command line asks for it: the board
// powered up with the image in flash, the RTC holding the time it was set
// to, the button events scheduled, the recorders attached and the GDB port
// taken. Every input is checked here, before anything runs.
#pragma once

#include "board.h"
#include "cli_options.h"
#include "gdb_socket.h"
#include "recorders.h"

#include <memory>
#include <optional>

namespace sim::app {

class Session {
public:
    // Throws InputError.
    explicit Session(CliOptions options);

    const CliOptions& options() const { return options_; }
    Board& board() { return *board_; }
    // Listening on --gdb's port from the start, so that a port already taken
    // is bad input like any other; none without --gdb.
    GdbListener* gdb_listener() { return gdb_listener_ ? &*gdb_listener_ : nullptr; }

    // Saves the picture and completes the recorded files.
    void finish() { recorders_.finish(*board_); }

private:
    CliOptions options_;
    ElfImage image_;
    std::vector<ButtonEvent> events_;
    Recorders recorders_;
    std::optional<GdbListener> gdb_listener_;
    std::unique_ptr<Board> board_;
};

} // namespace sim::app
