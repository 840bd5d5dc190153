#include "user_text.h"

#include <algorithm>
#include <cstdio>

namespace sim {

std::string quoted(std::string_view text)
{
    std::string out = "'";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "'";
}

bool equals_ignoring_case(std::string_view text, std::string_view lower_word)
{
    auto same = [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; };
    return std::ranges::equal(text, lower_word, same);
}

} // namespace sim
