#include "unicorn_engine.h"

#include <utility>

namespace sim {

UnicornError::UnicornError(const std::string& what, uc_err err)
    : std::runtime_error(what + ": " + uc_strerror(err)), code_(err)
{
}

void check(uc_err err, const char* what)
{
    if (err != UC_ERR_OK)
        throw UnicornError(what, err);
}

void check(uc_err err, const std::string& what)
{
    check(err, what.c_str());
}

UnicornEngine::UnicornEngine()
{
    check(uc_open(UC_ARCH_ARM, UC_MODE_ARM, &uc_), "opening the ARM emulator");
    // The model must be chosen before the first mapping creates the CPU.
    uc_err err = uc_ctl_set_cpu_model(uc_, UC_CPU_ARM_TI925T);
    if (err != UC_ERR_OK) {
        uc_close(uc_);
        throw UnicornError("selecting the TI925T CPU model", err);
    }
}

UnicornEngine::~UnicornEngine()
{
    uc_close(uc_);
}

void UnicornEngine::keep_current_exception() noexcept
{
    kept_ = std::current_exception();
    uc_emu_stop(uc_);
}

void UnicornEngine::rethrow_kept()
{
    if (kept_)
        std::rethrow_exception(std::exchange(kept_, nullptr));
}

} // namespace sim
