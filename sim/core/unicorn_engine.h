// Ownership of one Unicorn ARM engine set up as the LPC2148's core: ARM mode,
// TI925T model (an ARMv4T core like the ARM7TDMI-S; Unicorn has no ARM7).
#pragma once

#include <unicorn/unicorn.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace sim {

class UnicornError : public std::runtime_error {
public:
    UnicornError(const std::string& what, uc_err err);
    uc_err code() const { return code_; }

private:
    uc_err code_;
};

// Throws UnicornError naming `what` unless err is UC_ERR_OK. The text is
// only made into a string on failure: register reads in the hot path of
// every peripheral access pass a literal.
void check(uc_err err, const char* what);
void check(uc_err err, const std::string& what);

class UnicornEngine {
public:
    UnicornEngine();
    ~UnicornEngine();
    UnicornEngine(const UnicornEngine&) = delete;
    UnicornEngine& operator=(const UnicornEngine&) = delete;

    uc_engine* get() const { return uc_; }

    // Unicorn calls the simulator back from its own C frames, which no
    // exception may cross: every callback runs its body through guard().
    // The first exception thrown there is kept and the emulator told to
    // stop; until it is rethrown, later callbacks of the same run do
    // nothing but tell it again (a PC written in the same callback cancels
    // a stop request) and answer `otherwise`. Whoever started the emulator
    // calls rethrow_kept() once uc_emu_start has returned, as Unicorn's
    // own Python binding does.
    template <class Body, class Result = std::invoke_result_t<Body>>
        requires(!std::is_void_v<Result>)
    Result guard(Body&& body, Result otherwise = Result()) noexcept
    {
        if (kept_) {
            uc_emu_stop(uc_);
            return otherwise;
        }
        try {
            return body();
        } catch (...) {
            keep_current_exception();
            return otherwise;
        }
    }
    template <class Body>
        requires std::is_void_v<std::invoke_result_t<Body>>
    void guard(Body&& body) noexcept
    {
        if (kept_) {
            uc_emu_stop(uc_);
            return;
        }
        try {
            body();
        } catch (...) {
            keep_current_exception();
        }
    }
    bool holds_exception() const { return bool(kept_); }
    void rethrow_kept();

private:
    void keep_current_exception() noexcept;

    uc_engine* uc_ = nullptr;
    std::exception_ptr kept_;
};

} // namespace sim
