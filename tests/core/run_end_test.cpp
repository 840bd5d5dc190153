// Every run ends at its time limit and on a stop request, whatever the code
// does: no block runs for free, so virtual time moves on through a one-
// instruction Thumb loop as through any other, and a stop request made from
// a signal handler is seen like one made from an event.
#include "core_fixture.h"

#include <csignal>
#include <ostream>
#include <string>

namespace sim::testing {
namespace {

struct Spinner {
    const char* name;   // a program of thumb.S, or nullptr for "b ." in ARM state
};

std::string name_of(const Spinner& s)
{
    return s.name ? s.name : "arm_spin";
}

void PrintTo(const Spinner& s, std::ostream* os)
{
    *os << name_of(s);
}

class RunEnd : public CoreTest, public ::testing::WithParamInterface<Spinner> {
protected:
    RunEnd()
    {
        load_programs("thumb");
        program({kBranchToSelf});
        if (GetParam().name)
            start_at(GetParam().name);
    }
};

TEST_P(RunEnd, ComesAtTheTimeLimitInOneRunOrInMany)
{
    RunResult r = cpu.continue_until(10'000);
    EXPECT_EQ(r.reason, StopReason::TimeReached) << describe(r);
    EXPECT_GE(time.now(), 10'000u);
    for (Cycles end = 10'100; end <= 20'000; end += 100) {
        r = cpu.run_until(end);
        ASSERT_EQ(r.reason, StopReason::TimeReached) << describe(r);
        ASSERT_GE(time.now(), end);
    }
}

Cpu* signalled_cpu = nullptr;

TEST_P(RunEnd, ComesOnAStopRequestFromAnEventOrASignalHandler)
{
    time.schedule(5'000, [this] { cpu.request_stop(); });
    RunResult r = cpu.continue_until(kNever);
    EXPECT_EQ(r.reason, StopReason::StopRequested) << describe(r);
    EXPECT_GE(time.now(), 5'000u);
    EXPECT_LT(time.now(), 5'100u);

    signalled_cpu = &cpu;
    std::signal(SIGUSR1, [](int) { signalled_cpu->request_stop(); });
    time.schedule(time.now() + 5'000, [] { std::raise(SIGUSR1); });
    const Cycles raised_at = time.now() + 5'000;
    r = cpu.continue_until(kNever);
    std::signal(SIGUSR1, SIG_DFL);
    EXPECT_EQ(r.reason, StopReason::StopRequested) << describe(r);
    EXPECT_GE(time.now(), raised_at);
    EXPECT_LT(time.now(), raised_at + 100);
}

INSTANTIATE_TEST_SUITE_P(Spinners, RunEnd,
                         ::testing::Values(Spinner{nullptr}, Spinner{"thumb_spin"},
                                           Spinner{"thumb_count"}),
                         [](const auto& info) { return name_of(info.param); });

} // namespace
} // namespace sim::testing
