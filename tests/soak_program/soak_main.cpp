// The long soak: many virtual hours of random presses over power-up after
// power-up, every invariant watched. Prints its figures; exits with 1 when
// any invariant broke.
//   soak [--hours H] [--seed N] [--no-skip] <firmware.elf>
#include "soak_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: soak [--hours H] [--seed N] [--no-skip] <firmware.elf>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    soak::SoakSettings settings = soak::long_soak_settings();
    const char* elf = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--hours" && i + 1 < argc)
            settings.virtual_seconds = std::atof(argv[++i]) * 3600.0;
        else if (arg == "--seed" && i + 1 < argc)
            settings.seed = std::strtoull(argv[++i], nullptr, 0);
        else if (arg == "--no-skip")
            settings.skip_loops = false;
        else if (!elf && arg[0] != '-')
            elf = argv[i];
        else
            return usage();
    }
    if (!elf)
        return usage();
    try {
        auto started = std::chrono::steady_clock::now();
        soak::SoakFigures f = soak::run_soak(sim::load_elf(elf), settings);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto& found = f.findings;
        std::printf("virtual time        %.1f h (%.0f s)\n", f.virtual_seconds / 3600, f.virtual_seconds);
        std::printf("wall time           %.1f s (%.0fx real time)\n", wall, f.virtual_seconds / wall);
        std::printf("seed                %llu\n", (unsigned long long)settings.seed);
        std::printf("power-ups           %llu\n", (unsigned long long)f.power_ups);
        std::printf("button presses      %llu\n", (unsigned long long)f.presses);
        std::printf("instructions        %llu (%llu loop passes skipped)\n", (unsigned long long)f.instructions,
                    (unsigned long long)f.passes_skipped);
        std::printf("supervisor stack    %u bytes at its peak, of 1024\n", found.stack_peak);
        std::printf("reading positions   %d to %d\n", found.lowest_page, found.highest_page);
        for (const auto& [screen, count] : found.screens)
            std::printf("screens: %-12s %llu\n", soak::to_string(screen), (unsigned long long)count);
        std::printf("faults              %llu\n", (unsigned long long)found.fault_count);
        for (const std::string& fault : found.faults)
            std::printf("  %s\n", fault.c_str());
        return found.fault_count == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 2;
    }
}
