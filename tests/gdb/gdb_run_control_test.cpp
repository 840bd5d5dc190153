// Running the target for the debugger: step, continue to a breakpoint,
// interrupt, watchpoints of the three kinds, and the points the debugger set
// being taken out again when the session ends.
#include "session_fixture.h"

namespace gdbtest {
namespace {

TEST_F(Session, StepRunsOneInstruction)
{
    EXPECT_TRUE(send("s").empty()) << "the stop is reported when it happens";
    EXPECT_EQ(run_until_stop(), "T05thread:1;");
    EXPECT_EQ(target.registers[15], 4u);
    EXPECT_EQ(target.instructions_run, 1u);

    EXPECT_TRUE(send("vCont;s:1").empty());
    EXPECT_EQ(run_until_stop(), "T05thread:1;");
    EXPECT_EQ(target.registers[15], 8u);
}

TEST_F(Session, ContinueStopsAtABreakpointAndLeavesItForTheNextContinue)
{
    EXPECT_EQ(ask("Z0,40,4"), "OK");
    EXPECT_EQ(target.breakpoints, (std::set<std::uint32_t>{0x40}));
    EXPECT_TRUE(send("c").empty());
    EXPECT_EQ(run_until_stop(), "T05thread:1;");
    EXPECT_EQ(target.registers[15], 0x40u);
    EXPECT_EQ(target.instructions_run, 0x40u / 4);

    // Once round the 256-byte loop and back to the same breakpoint.
    EXPECT_TRUE(send("vCont;c").empty());
    EXPECT_EQ(run_until_stop(), "T05thread:1;");
    EXPECT_EQ(target.registers[15], 0x40u);
    EXPECT_EQ(target.instructions_run, 0x40u / 4 + 0x100 / 4);

    EXPECT_EQ(ask("z0,40,4"), "OK");
    EXPECT_TRUE(target.breakpoints.empty());
    EXPECT_EQ(ask("z0,40,4"), "E02") << "it is gone already";
}

TEST_F(Session, HardwareBreakpointIsTheSameBreakpoint)
{
    EXPECT_EQ(ask("Z1,20,4"), "OK");
    EXPECT_EQ(target.breakpoints, (std::set<std::uint32_t>{0x20}));
    EXPECT_EQ(ask("z1,20,4"), "OK");
    EXPECT_TRUE(target.breakpoints.empty());
}

TEST_F(Session, ContinueFromAnAddressStartsThere)
{
    EXPECT_EQ(ask("Z0,80,4"), "OK");
    EXPECT_TRUE(send("c70").empty());
    EXPECT_EQ(run_until_stop(), "T05thread:1;");
    EXPECT_EQ(target.instructions_run, (0x80u - 0x70) / 4);
}

TEST_F(Session, InterruptHaltsARunningTargetAndTimeStandsStill)
{
    EXPECT_TRUE(send("c").empty());
    for (int n = 0; n < 10; ++n)
        server.run_target_slice();
    EXPECT_TRUE(server.target_running());
    EXPECT_EQ(server.take_output(), "");

    EXPECT_EQ(packets_in(feed("\x03")), std::vector<std::string>{"T02thread:1;"});
    EXPECT_FALSE(server.target_running());
    const auto halted_at = target.instructions_run;
    server.run_target_slice();
    EXPECT_EQ(ask("?"), "T02thread:1;");
    EXPECT_EQ(target.instructions_run, halted_at);

    EXPECT_EQ(feed("\x03"), "") << "a halted target has nothing more to report";
}

struct WatchCase {
    const char* insert;   // the Z packet
    const char* want;     // the stop reply
    std::uint32_t pc;     // the instruction making the access
};

TEST_F(Session, WatchpointsStopBeforeTheAccessTheyCover)
{
    // The loop writes 0x40000010 at 0x20 and reads 0x40000012 at 0x40; a
    // write watchpoint must ignore the read and a read watchpoint the write.
    target.data_accesses = {{0x20, {0x40000010, true}}, {0x40, {0x40000012, false}}};
    const WatchCase cases[] = {
        {"Z2,40000010,4", "T05watch:40000010;thread:1;", 0x20},
        {"Z3,40000010,4", "T05rwatch:40000012;thread:1;", 0x40},
        {"Z4,40000010,4", "T05awatch:40000010;thread:1;", 0x20},
        {"Z4,40000012,2", "T05awatch:40000012;thread:1;", 0x40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        target.registers[15] = 0;
        target.ram[0x10] = 0xAA;
        ASSERT_EQ(ask(c.insert), "OK");
        EXPECT_TRUE(send("c").empty());
        EXPECT_EQ(run_until_stop(), c.want);
        EXPECT_EQ(target.registers[15], c.pc);
        if (c.pc == 0x20) {
            EXPECT_EQ(target.ram[0x10], 0xAA) << "the write has not happened yet";
        }

        // GDB's next move: step the accessing instruction with the watchpoint in.
        EXPECT_TRUE(send("s").empty());
        EXPECT_EQ(run_until_stop(), "T05thread:1;");
        EXPECT_EQ(target.registers[15], c.pc + 4);

        std::string remove = c.insert;
        remove[0] = 'z';
        EXPECT_EQ(ask(remove), "OK");
        EXPECT_TRUE(target.watchpoints.empty());
    }
}

TEST_F(Session, WatchpointBesideTheAccessDoesNotStop)
{
    target.data_accesses = {{0x20, {0x40000010, true}}};
    ASSERT_EQ(ask("Z2,40000011,3"), "OK");
    EXPECT_TRUE(send("c").empty());
    for (int n = 0; n < 100; ++n)
        server.run_target_slice();
    EXPECT_TRUE(server.target_running());
    EXPECT_EQ(server.take_output(), "");
}

TEST_F(Session, RefusedPointsAreReportedAndNotRemembered)
{
    EXPECT_EQ(ask("Z2,0,4"), "E02") << "the fake cannot watch outside RAM";
    EXPECT_EQ(ask("D"), "OK");
    EXPECT_TRUE(target.watchpoints.empty());
}

TEST_F(Session, StopReplyNamesAFaultSignal)
{
    sim::GdbStop fault{sim::GdbStop::Reason::Signal};
    fault.signal = 11;
    EXPECT_EQ(sim::gdb_stop_reply(fault), "T0bthread:1;");
}

TEST_F(Session, DetachTakesOutEveryPointAndLeavesTheTargetRunning)
{
    EXPECT_EQ(ask("Z0,40,4"), "OK");
    EXPECT_EQ(ask("Z0,80,4"), "OK");
    EXPECT_EQ(ask("Z4,40000000,4"), "OK");
    EXPECT_EQ(ask("D"), "OK");
    EXPECT_EQ(server.state(), sim::GdbSessionState::Detached);
    EXPECT_TRUE(target.breakpoints.empty());
    EXPECT_TRUE(target.watchpoints.empty());
    EXPECT_FALSE(target.killed);
    EXPECT_EQ(feed(sim::gdb_frame("g")), "") << "a detached session answers nothing more";
}

TEST_F(Session, LostConnectionTakesOutEveryPoint)
{
    EXPECT_EQ(ask("Z0,40,4"), "OK");
    EXPECT_EQ(ask("Z2,40000000,4"), "OK");
    EXPECT_TRUE(send("c").empty());
    server.release_target();
    EXPECT_TRUE(target.breakpoints.empty());
    EXPECT_TRUE(target.watchpoints.empty());
    EXPECT_FALSE(server.target_running());
}

TEST_F(Session, KillEndsTheSessionWithoutAReply)
{
    EXPECT_EQ(ask("Z0,40,4"), "OK");
    EXPECT_TRUE(send("k").empty());
    EXPECT_TRUE(target.killed);
    EXPECT_EQ(server.state(), sim::GdbSessionState::Killed);
    EXPECT_TRUE(target.breakpoints.empty());
}

TEST_F(Session, VKillIsAnsweredOk)
{
    EXPECT_EQ(ask("vKill;1"), "OK");
    EXPECT_TRUE(target.killed);
    EXPECT_EQ(server.state(), sim::GdbSessionState::Killed);
}

} // namespace
} // namespace gdbtest
