// What must hold at every moment of a run of the firmware on the board, on
// any button sequence: no exception; only the firmware's eleven registers
// touched, each at its width; RAM written only in the data, the zeroed data
// and the supervisor stack; the display in step with the 4-bit protocol,
// fed no byte while busy (beyond the two known at power-up) and showing
// only screens the firmware can show whenever the firmware waits.
#pragma once

#include "board.h"
#include "legal_screens.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soak {

class BoardInvariants {
public:
    // Watches `board` from now on; `image` is the firmware it runs.
    BoardInvariants(sim::Board& board, const sim::ElfImage& image, const LegalScreens& screens);
    ~BoardInvariants();
    BoardInvariants(const BoardInvariants&) = delete;
    BoardInvariants& operator=(const BoardInvariants&) = delete;

    // The display's timing report, checked against what power-up is known
    // to cause; call when the run ends (and whenever convenient before).
    void check_display_timing();

    struct Findings {
        std::vector<std::string> faults;   // the first few, with their cycle
        std::uint64_t fault_count = 0;
        std::uint32_t stack_peak = 0;      // bytes of the supervisor stack used
        std::map<Screen, std::uint64_t> screens;   // times each kind was seen
        int lowest_page = -1, highest_page = -1;    // reading positions seen
    };
    const Findings& findings() const { return findings_; }
    // Records a fault the watcher did not see itself (a run that failed).
    void fault(const std::string& what);

private:
    static void ram_written(uc_engine*, uc_mem_type, std::uint64_t address, int size,
                            std::int64_t value, void* self);
    void on_access(const sim::BusAccess& a);
    void on_ram_write(std::uint32_t address, int size);
    void on_firmware_waiting();

    sim::Board& board_;
    const LegalScreens& screens_;
    std::uint32_t data_begin_, data_end_;     // .data and .bss, one after the other
    std::uint32_t stack_begin_, stack_end_;   // the supervisor stack
    std::uint32_t stack_lowest_;
    uc_hook ram_hook_ = 0;
    sim::Subscription access_watch_, screen_watch_;
    bool screen_changed_ = true;
    std::size_t timing_reports_seen_ = 0;
    Findings findings_;
    sim::Subscription exceptions_;
};

} // namespace soak
