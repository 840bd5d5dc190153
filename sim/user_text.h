// Helpers for text that a user (or a fuzzer) typed: messages quote it with
// control and non-ASCII bytes made visible, and words compare without case.
#pragma once

#include <string>
#include <string_view>

namespace sim {

std::string quoted(std::string_view text);      // 'a\x01b'
bool equals_ignoring_case(std::string_view text, std::string_view lower_word);

} // namespace sim
