// Text laid out in lines no wider than a screen: the pieces of a legend or
// a status line side by side while they fit, the rest on the next line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The items in order, as many to a line as fit in `width` columns with
// `gap` between them; an item wider than a line is cut to it. ASCII only:
// a byte is a column.
std::vector<std::string> fit_lines(const std::vector<std::string>& items, std::size_t width,
                                   std::string_view gap);

// The words of `text`, one space apart, in lines of at most `width` columns.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width);

} // namespace sim
