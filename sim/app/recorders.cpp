#include "recorders.h"

#include "charrom_a00.h"
#include "dot_picture.h"
#include "input_error.h"
#include "png_writer.h"

#include <cerrno>
#include <cstring>

namespace sim::app {

namespace {

// Creates (or empties) the file, which proves it can be written.
std::unique_ptr<std::ofstream> create(const std::string& option, const std::filesystem::path& path,
                                      const std::vector<std::filesystem::path>& inputs)
{
    for (const auto& input : inputs) {
        std::error_code ignored;
        if (std::filesystem::equivalent(path, input, ignored))
            throw InputError(option + ": " + path.string() + " is an input of this run, not overwriting it");
    }
    if (std::filesystem::is_directory(path))
        throw InputError(option + ": " + path.string() + " is a directory");
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file)
        throw InputError(option + ": cannot write " + path.string() + ": " + std::strerror(errno));
    return file;
}

DotGrid dot_grid(const Hd44780& lcd)
{
    GlyphsShown picture = glyphs_shown(lcd);
    DotGrid grid{2, 16, {}};
    for (const auto& row : picture)
        grid.cells.insert(grid.cells.end(), row.begin(), row.end());
    return grid;
}

} // namespace

Recorders::Recorders(const CliOptions& options, const std::vector<std::filesystem::path>& inputs)
    : png_scale_(options.png_scale)
{
    if (options.png_path) {
        png_path_ = *options.png_path;
        create("--png", *png_path_, inputs);
    }
    if (options.vcd_path) {
        vcd_path_ = *options.vcd_path;
        create("--vcd", *vcd_path_, inputs);
    }
    if (options.trace_path) {
        trace_path_ = *options.trace_path;
        trace_ = create("--trace", *trace_path_, inputs);
    }
}

void Recorders::attach(Board& board)
{
    if (vcd_path_) {
        vcd_ = std::make_unique<VcdWriter>(*vcd_path_, board.time());
        for (const Wire& w : kWiring)
            vcd_->watch_pin(board.pin(w), std::string(w.name));
    }
    if (trace_) {
        *trace_ << "# peripheral accesses: @cycle (CCLK " << board.time().hz()
                << " Hz), R or W and width in bits, address, value\n";
        trace_lines_ = board.trace().on_access([out = trace_.get()](const BusAccess& a) { *out << describe(a) << '\n'; });
    }
}

void Recorders::finish(Board& board)
{
    if (vcd_)
        vcd_->finish();
    if (trace_ && !trace_->flush())
        throw InputError("--trace: writing " + trace_path_->string() + " failed");
    if (png_path_) {
        try {
            write_png(png_path_->string(), paint_dots(dot_grid(board.display()), png_scale_));
        } catch (const PngError& e) {
            throw InputError(std::string("--png: ") + e.what());
        }
    }
}

} // namespace sim::app
