// A GPIO block on a virtual clock: what the button, probe and waveform tests
// wire their parts to.
#pragma once

#include "gpio.h"
#include "time_base.h"

#include <gtest/gtest.h>

class PinsTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t IO0SET = 0x04, IO0DIR = 0x08, IO0CLR = 0x0C;

    void run_until(sim::Cycles c)
    {
        time.advance(c - time.now());
        time.run_due();
    }
    void output(int pin) { ASSERT_TRUE(gpio.write(IO0DIR, 32, 1u << pin)); }
    void drive(int pin, bool level) { ASSERT_TRUE(gpio.write(level ? IO0SET : IO0CLR, 32, 1u << pin)); }
    std::uint32_t io0pin()
    {
        std::uint32_t v = 0;
        EXPECT_TRUE(gpio.read(0x00, 32, v));
        return v;
    }

    sim::TimeBase time;
    sim::Gpio gpio;
};
