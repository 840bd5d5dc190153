// Ownership of one Unicorn ARM engine set up as the LPC2148's core: ARM mode,
// TI925T model (an ARMv4T core like the ARM7TDMI-S; Unicorn has no ARM7).
#pragma once

#include <unicorn/unicorn.h>

#include <stdexcept>
#include <string>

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

private:
    uc_engine* uc_ = nullptr;
};

} // namespace sim
