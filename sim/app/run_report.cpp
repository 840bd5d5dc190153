#include "run_report.h"

#include <cstdio>
#include <sstream>

namespace sim::app {

std::string violations_summary(Board& board)
{
    const auto& violations = board.display().violations();
    if (violations.empty())
        return "no violations";
    char text[160];
    std::snprintf(text, sizeof text, "%zu violation%s, first: %s at %.3f ms", violations.size(),
                  violations.size() == 1 ? "" : "s", Hd44780::kind_name(violations.front().kind),
                  board.time().to_seconds(violations.front().at) * 1e3);
    return text;
}

void print_run_report(Board& board, std::ostream& out)
{
    std::istringstream report(board.display().report());
    for (std::string line; std::getline(report, line);)
        out << "display: " << line << '\n';
    for (const FaultTally& tally : board.trace().faults()) {
        char when[96];
        std::snprintf(when, sizeof when, ", %sat %.6f ms (cycle %llu)", tally.count == 1 ? "" : "first ",
                      board.time().to_seconds(tally.first.cycle) * 1e3,
                      static_cast<unsigned long long>(tally.first.cycle));
        out << "bus: " << describe_fault(tally.first, tally.count) << when << '\n';
    }
}

} // namespace sim::app
