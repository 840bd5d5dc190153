// Loads and stores as the ARM7TDMI-S makes them (ARMv4T), carried out by the
// simulator itself for the accesses where the emulator follows a later
// architecture: the misaligned ones. Unicorn 2.0.1 (QEMU 5.0) accesses the
// bytes at the address as given, as ARMv6 does with SCTLR.U, and ignores
// SCTLR.A, so there is no alignment trap to lean on either.
//
// The ARM7TDMI-S puts out the address as given and the width, and memory
// answers the aligned word or halfword around it (ARM7TDMI-S TRM, chapter
// "Memory Interface", the transfer widths). So, by the rules of ARM
// DDI 0029E (ARM7TDMI data sheet) 4.9 "Single data transfer", 4.10
// "Halfword and signed data transfer", 4.11 "Block data transfer" and
// 4.12 "Single data swap" (docs/cpu.md has the table):
// - LDR (and SWP's load, Thumb LDR) of a word at a misaligned address reads
//   the aligned word and rotates it right by 8 times the address's low two
//   bits, so the addressed byte lands in bits 7-0: from 0x40000001 with
//   bytes 11 22 33 44 at 0x40000000, 0x11443322;
// - STR (and SWP's store, Thumb STR) writes the register unrotated to the
//   aligned word: to 0x40000009 it writes the word at 0x40000008;
// - LDM, STM, PUSH and POP ignore the address's low two bits for every
//   transfer; the written-back base keeps them (base + 4n from 0x...2 is
//   0x...2 + 4n);
// - a halfword at an odd address is unpredictable in the architecture; the
//   ARM7TDMI's own behaviour is taken: LDRH reads the aligned halfword and
//   rotates the 32-bit result right by 8, LDRSH reads the addressed byte
//   sign-extended (as LDRSB), STRH writes the aligned halfword;
// - the PC as an STR's or STM's value is the instruction's address + 12;
//   a load into the PC takes bits 31-2 (ARM) or 31-1 (Thumb POP): ARMv4T
//   changes state only by BX.
// Writeback with the base also loaded: the loaded value wins; an STM with
// the base in its list stores the base as it was when the base is the
// lowest register listed, and as written back otherwise (DDI 0029E 4.11,
// "Inclusion of the base in the register list").
// Register writes are made once every transfer has been: a transfer that
// aborts leaves every register as it was.
#pragma once

#include <cstdint>
#include <optional>

namespace sim {

// What the instruction's transfers reach; each is of `bytes` 1, 2 or 4 at an
// address aligned to it.
class TransferBus {
public:
    virtual ~TransferBus() = default;
    // None when the access aborts.
    virtual std::optional<std::uint32_t> load(std::uint32_t address, unsigned bytes) = 0;
    virtual bool store(std::uint32_t address, unsigned bytes, std::uint32_t value) = 0;
};

// The core's registers as the instruction sees them.
class TransferRegisters {
public:
    virtual ~TransferRegisters() = default;
    virtual std::uint32_t get(unsigned n) = 0;   // r0-r14 of the current mode
    // r15 included: a value loaded into the PC, which takes what of it the
    // core's state uses.
    virtual void set(unsigned n, std::uint32_t value) = 0;
    virtual std::uint32_t cpsr() = 0;
    // The User mode bank, which LDM and STM with the S bit and no PC reach.
    virtual std::uint32_t get_user(unsigned n) = 0;
    virtual void set_user(unsigned n, std::uint32_t value) = 0;
    // CPSR = SPSR, as LDM with the S bit and the PC returns from an exception.
    virtual void restore_cpsr() = 0;
};

// Whether the instruction is one of the loads and stores carried out here.
bool is_transfer(std::uint32_t word, bool thumb);

// Carries out the transfer at `address` (a Thumb instruction in the low
// half of `word`), whose condition has passed. False when a transfer
// aborted.
bool execute_transfer(std::uint32_t word, bool thumb, std::uint32_t address, TransferRegisters& regs,
                      TransferBus& bus);

} // namespace sim
