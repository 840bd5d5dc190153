#include "fit_lines.h"

namespace sim {

std::vector<std::string> fit_lines(const std::vector<std::string>& items, std::size_t width,
                                   std::string_view gap)
{
    std::vector<std::string> lines;
    for (const std::string& item : items) {
        const std::string piece = item.substr(0, width);
        if (!lines.empty() && lines.back().size() + gap.size() + piece.size() <= width)
            lines.back().append(gap).append(piece);
        else
            lines.push_back(piece);
    }
    return lines;
}

std::vector<std::string> wrap_words(std::string_view text, std::size_t width)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t space = text.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        if (end > at)
            words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fit_lines(words, width, " ");
}

} // namespace sim
