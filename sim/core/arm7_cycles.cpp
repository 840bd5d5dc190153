#include "arm7_cycles.h"

#include "arm_fields.h"

#include <bit>

namespace sim {
namespace {

using namespace arm;

// The instruction classes that differ in timing or in bus traffic.
enum class Kind {
    DataProcessing, StatusTransfer, Multiply, MultiplyLong, Swap, HalfwordTransfer,
    SingleTransfer, BlockTransfer, Branch, BranchExchange, Trap
};

Kind classify(std::uint32_t word)
{
    if (condition(word) == NV)
        return Kind::Trap;   // no unconditional space before ARMv5
    switch (instruction_class(word)) {
    case 0b000:
        if ((word & 0x0FFFFFF0) == 0x012FFF10)
            return Kind::BranchExchange;
        if (bit(word, 4) && bit(word, 7)) {
            if (bits(word, 6, 5) != 0)
                return Kind::HalfwordTransfer;
            if (bits(word, 27, 22) == 0)
                return Kind::Multiply;
            if (bits(word, 27, 23) == 0b00001)
                return Kind::MultiplyLong;
            if ((word & 0x0FB00FF0) == 0x01000090)
                return Kind::Swap;
            return Kind::Trap;
        }
        [[fallthrough]];
    case 0b001:
        // TST/TEQ/CMP/CMN without S are the status register transfers.
        if (bits(word, 24, 23) == 0b10 && !sets_flags(word))
            return Kind::StatusTransfer;
        return Kind::DataProcessing;
    case 0b011:
        if (bit(word, 4))
            return Kind::Trap;
        [[fallthrough]];
    case 0b010:
        return Kind::SingleTransfer;
    case 0b100:
        return Kind::BlockTransfer;
    case 0b101:
        return Kind::Branch;
    default:
        return Kind::Trap;   // coprocessor space (the LPC2148 has none) and SWI
    }
}

unsigned register_count(std::uint32_t word)
{
    // An empty list is unpredictable; count the single transfer it makes.
    unsigned n = std::popcount(register_list(word));
    return n == 0 ? 1 : n;
}

bool data_processing_writes_rd(std::uint32_t word)
{
    const Opcode op = opcode(word);
    return op < TST || op > CMN;   // TST, TEQ, CMP, CMN only set flags
}

CycleCount load_cycles(bool loads_pc)
{
    return loads_pc ? CycleCount{2, 2, 1} : CycleCount{1, 1, 1};
}

constexpr CycleCount kBranchCycles{2, 1, 0};

// m of the multiplier's early termination when Rs has all four bytes significant.
constexpr unsigned kWorstMultiplierCycles = 4;

bool accumulates(std::uint32_t word)
{
    return bit(word, 21);   // A of MLA, UMLAL and SMLAL
}

} // namespace

CycleCount executed_cycles(std::uint32_t word)
{
    switch (classify(word)) {
    case Kind::DataProcessing: {
        CycleCount c{1, 0, 0};
        if (!bit(word, 25) && bit(word, 4))
            c.i += 1;   // the shift amount comes from a register
        if (data_processing_writes_rd(word) && rd(word) == kPc) {
            c.s += 1;
            c.n += 1;
        }
        return c;
    }
    case Kind::StatusTransfer:
        return {1, 0, 0};
    case Kind::Multiply:
        return {1, 0, kWorstMultiplierCycles + (accumulates(word) ? 1u : 0u)};
    case Kind::MultiplyLong:
        return {1, 0, kWorstMultiplierCycles + 1 + (accumulates(word) ? 1u : 0u)};
    case Kind::Swap:
        return {1, 2, 1};
    case Kind::HalfwordTransfer:
    case Kind::SingleTransfer:
        if (loads(word))
            return load_cycles(rd(word) == kPc);
        return {0, 2, 0};
    case Kind::BlockTransfer: {
        unsigned n = register_count(word);
        if (loads(word))
            return bit(word, 15) ? CycleCount{n + 1, 2, 1} : CycleCount{n, 1, 1};
        return {n - 1, 2, 0};
    }
    case Kind::Branch:
    case Kind::BranchExchange:
    case Kind::Trap:
        return kBranchCycles;
    }
    return kBranchCycles;
}

bool is_conditional(std::uint32_t word)
{
    return condition(word) != AL;
}

bool writes_pc(std::uint32_t word)
{
    switch (classify(word)) {
    case Kind::Branch:
    case Kind::BranchExchange:
        return true;
    case Kind::DataProcessing:
        return data_processing_writes_rd(word) && rd(word) == kPc;
    case Kind::SingleTransfer:
    case Kind::HalfwordTransfer:
        return loads(word) && rd(word) == kPc;
    case Kind::BlockTransfer:
        return loads(word) && bit(word, 15);
    default:
        return false;
    }
}

DataAccess data_access(std::uint32_t word)
{
    switch (classify(word)) {
    case Kind::Swap:
        return DataAccess::Swap;
    case Kind::SingleTransfer:
    case Kind::HalfwordTransfer:
    case Kind::BlockTransfer:
        return loads(word) ? DataAccess::Load : DataAccess::Store;
    default:
        return DataAccess::None;
    }
}

unsigned data_transfers(std::uint32_t word)
{
    switch (classify(word)) {
    case Kind::Swap:
        return 2;
    case Kind::SingleTransfer:
    case Kind::HalfwordTransfer:
        return 1;
    case Kind::BlockTransfer:
        return register_count(word);
    default:
        return 0;
    }
}

} // namespace sim
