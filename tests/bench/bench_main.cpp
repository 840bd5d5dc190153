// Figures of the simulator and the firmware, printed as a table: how fast
// the main loop simulates with loop skipping on and off, what a debugger's
// single step and watchpoint cost in time and memory, the image's
// footprint in flash and RAM, the supervisor stack's peak over a soak, and
// the wall time of the whole test suite.
//   bench <firmware.elf> <program.map> ["<test suite command>"]
#include "board.h"
#include "soak_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Speed {
    double virtual_per_wall;
    double instructions_per_second;   // as the firmware sees them, skipped passes included
    double emulated_per_second;       // those the emulator ran
};

// The main loop alone: booted first, then `virtual_s` of passes at 12 MHz
// with nothing pressed and the bus trace not kept, as in a long run.
Speed main_loop_speed(const sim::ElfImage& image, bool skip_loops, double virtual_s)
{
    sim::Board board(sim::BoardConfig{.rtc_ccr = 0x11, .skip_counted_loops = skip_loops});
    board.load(image);
    board.trace().set_recording(false);
    board.display().set_recording(false);
    board.run_until(board.time().from_seconds(1.0));
    sim::Cpu& cpu = board.cpu();
    std::uint64_t executed = cpu.instructions_executed(), skipped = cpu.loop_passes_skipped();
    auto start = Clock::now();
    board.run_for(board.time().from_seconds(virtual_s));
    double wall = seconds_since(start);
    double all = double(cpu.instructions_executed() - executed);
    // A skipped pass of the firmware's delay loops is two instructions.
    double emulated = all - 2.0 * double(cpu.loop_passes_skipped() - skipped);
    return {virtual_s / wall, all / wall, emulated / wall};
}

// Resident memory of this process, in KiB.
long resident_kib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

struct DebugCost {
    double step_us, step_kib;     // a single step of the firmware
    double watch_us, watch_kib;   // a watchpoint set and cleared
};

// What a debugging session pays per stop: `n` single steps from the main
// loop, then a watchpoint set and cleared `n` times, as a debugger does.
DebugCost debug_cost(const sim::ElfImage& image, long n)
{
    sim::Board board;
    board.load(image);
    board.trace().set_recording(false);
    board.display().set_recording(false);
    board.run_until(board.time().from_seconds(1.0));
    sim::Cpu& cpu = board.cpu();
    DebugCost cost{};
    long before = resident_kib();
    auto start = Clock::now();
    for (long i = 0; i < n; ++i)
        cpu.step();
    cost.step_us = seconds_since(start) / double(n) * 1e6;
    cost.step_kib = double(resident_kib() - before) / double(n);
    const sim::DataWatch watch{image.symbol("msg").value, 4, false, true};
    before = resident_kib();
    start = Clock::now();
    for (long i = 0; i < n; ++i) {
        cpu.debug_points().add_watchpoint(watch);
        cpu.debug_points().remove_watchpoint(watch);
    }
    cost.watch_us = seconds_since(start) / double(n) * 1e6;
    cost.watch_kib = double(resident_kib() - before) / double(n);
    return cost;
}

// Sizes of the read-only data input sections, from the linker's map: the
// image keeps them inside its .text output section.
std::uint32_t rodata_size(const std::string& map_path)
{
    std::ifstream map(map_path);
    if (!map)
        throw std::runtime_error("cannot read " + map_path);
    std::uint32_t total = 0;
    std::string line;
    while (std::getline(map, line)) {
        if (line.rfind(" .rodata", 0) != 0)
            continue;
        std::istringstream fields(line);
        std::string name, address, size;
        fields >> name >> address >> size;
        if (address.empty() && std::getline(map, line)) {   // a long name puts them on the next line
            std::istringstream next(line);
            next >> address >> size;
        }
        if (size.rfind("0x", 0) == 0)
            total += std::uint32_t(std::stoul(size, nullptr, 16));
    }
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench <firmware.elf> <program.map> [\"<test suite command>\"]\n");
        return 2;
    }
    try {
        sim::ElfImage image = sim::load_elf(argv[1]);
        Speed on = main_loop_speed(image, true, 60.0);
        Speed off = main_loop_speed(image, false, 10.0);
        DebugCost debug = debug_cost(image, 100'000);

        auto symbol = [&](const char* name) { return image.symbol(name).value; };
        std::uint32_t data = symbol("_edata") - symbol("_data");
        std::uint32_t bss = symbol("__bss_end") - symbol("__bss_start");
        std::uint32_t rodata = rodata_size(argv[2]);
        std::uint32_t code = symbol("etext") - rodata;

        soak::SoakSettings soak;
        soak.virtual_seconds = 120;
        std::uint32_t stack_peak = soak::run_soak(image, soak).findings.stack_peak;

        double suite_s = -1;
        if (argc > 3) {
            auto start = Clock::now();
            if (std::system(argv[3]) != 0)
                std::fprintf(stderr, "bench: the test suite failed\n");
            suite_s = seconds_since(start);
        }

        std::printf("| figure | value |\n|---|---|\n");
        std::printf("| main loop, loop skipping on | %.0fx real time, %.0f M instructions/s (%.0f M emulated/s) |\n",
                    on.virtual_per_wall, on.instructions_per_second / 1e6, on.emulated_per_second / 1e6);
        std::printf("| main loop, loop skipping off | %.1fx real time, %.0f M instructions/s |\n",
                    off.virtual_per_wall, off.instructions_per_second / 1e6);
        std::printf("| debugger: a single step | %.1f us, %.3f KiB of memory |\n", debug.step_us, debug.step_kib);
        std::printf("| debugger: a watchpoint set and cleared | %.2f us, %.3f KiB of memory |\n",
                    debug.watch_us, debug.watch_kib);
        std::printf("| flash: code | %u bytes |\n", code);
        std::printf("| flash: read-only data | %u bytes |\n", rodata);
        std::printf("| flash: initial values of .data | %u bytes |\n", data);
        std::printf("| RAM: .data | %u bytes |\n", data);
        std::printf("| RAM: .bss | %u bytes |\n", bss);
        std::printf("| supervisor stack peak (120 s soak) | %u of 1024 bytes |\n", stack_peak);
        if (suite_s >= 0)
            std::printf("| whole test suite | %.1f s wall |\n", suite_s);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 2;
    }
}
