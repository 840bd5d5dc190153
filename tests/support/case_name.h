// Names for the cases of a parameterised test from the description each
// case carries, so that a report says which case failed in words.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace firmware_test {

// Letters and digits as they are, each run of anything else one
// underscore: "IRQ, only FIQ masked" is IRQ_only_FIQ_masked.
inline std::string case_name(std::string_view description)
{
    std::string name;
    bool gap = false;
    for (char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty())
                name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// The name generator of a table whose cases carry their description as `what`.
struct NamedByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return case_name(info.param.what);
    }
};

} // namespace firmware_test
