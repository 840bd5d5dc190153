// The files a run leaves behind: the waveform of the board's pins (VCD), the
// trace of every peripheral access, and the dot-matrix picture of the
// display at the end (PNG). Every file is created when the recorders are
// made, so a path that cannot be written is found before the board runs.
#pragma once

#include "board.h"
#include "cli_options.h"
#include "vcd_writer.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace sim::app {

class Recorders {
public:
    // `inputs` are the files the run reads: no output may overwrite one.
    // Throws InputError.
    Recorders(const CliOptions& options, const std::vector<std::filesystem::path>& inputs);

    // Starts recording the board; call once, before it runs.
    void attach(Board& board);
    // Saves the picture and completes the files. Throws InputError when a
    // file could not be written after all.
    void finish(Board& board);

private:
    std::optional<std::filesystem::path> png_path_;
    unsigned png_scale_;
    std::optional<std::filesystem::path> vcd_path_;
    std::unique_ptr<VcdWriter> vcd_;
    std::optional<std::filesystem::path> trace_path_;
    std::unique_ptr<std::ofstream> trace_;
    Subscription trace_lines_;
};

} // namespace sim::app
