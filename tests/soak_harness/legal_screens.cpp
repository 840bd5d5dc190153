#include "legal_screens.h"

#include <array>

namespace soak {
namespace {

constexpr int kColumns = 16;
const std::string kBlank(kColumns, ' ');

std::string padded(std::string text)
{
    text.resize(kColumns, ' ');
    return text;
}

// The marquee buffer: the author's name, its terminating zero, and spaces,
// 35 codes that the marquee shows 16 at a time, cyclically.
std::string marquee_buffer()
{
    std::string buffer = "Tolvane K. Qudez";
    buffer += '\0';
    buffer.resize(35, ' ');
    return buffer;
}

bool two_digits_at_most(const std::string& s, std::size_t at, int largest)
{
    if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9')
        return false;
    return (s[at] - '0') * 10 + (s[at + 1] - '0') <= largest;
}

} // namespace

const char* to_string(Screen s)
{
    switch (s) {
    case Screen::PowerUp: return "power-up";
    case Screen::MainLoop: return "main loop";
    case Screen::Banner: return "banner";
    case Screen::Reading: return "reading mode";
    case Screen::Dialog: return "clock dialog";
    case Screen::Blank: return "blank";
    }
    return "?";
}

LegalScreens::LegalScreens(std::string reading_text) : text_(std::move(reading_text)) {}

// A page line holds up to 15 characters from `position`, up to and
// including the text's final zero.
std::string LegalScreens::page_line(int position) const
{
    return padded(text_.substr(position, 15));
}

bool LegalScreens::is_marquee(const std::string& row) const
{
    static const std::string buffer = marquee_buffer();
    for (std::size_t start = 0; start < buffer.size(); ++start) {
        std::string window;
        for (std::size_t col = 0; col < kColumns; ++col)
            window += buffer[(start + col) % buffer.size()];
        if (row == window)
            return true;
    }
    return false;
}

// HH:MM:SS with a valid time at columns 0 to 8, blanks around it.
bool LegalScreens::is_clock_line(const std::string& row)
{
    std::size_t column = row.find_first_not_of(' ');
    if (column == std::string::npos || column > 8)
        return false;
    bool time = two_digits_at_most(row, column, 23) && row[column + 2] == ':' &&
                two_digits_at_most(row, column + 3, 59) && row[column + 5] == ':' &&
                two_digits_at_most(row, column + 6, 59);
    return time && row.find_first_not_of(' ', column + 8) == std::string::npos;
}

// A field prompt at column 0, with its value at column 6 once INC or DEC
// has changed it.
bool LegalScreens::is_dialog(const std::string& row)
{
    static const std::array<std::pair<std::string, int>, 3> fields = {
        {{"Hora:", 23}, {"Min.:", 59}, {"Seg.:", 59}}};
    for (const auto& [prompt, largest] : fields) {
        if (row == padded(prompt))
            return true;
        if (row.compare(0, 6, prompt + " ") == 0 && two_digits_at_most(row, 6, largest) &&
            row.compare(8, 8, std::string(8, ' ')) == 0)
            return true;
    }
    return row == padded("Acertar RTC");
}

LegalScreens::Verdict LegalScreens::judge(const std::string& row0, const std::string& row1) const
{
    if (row0 == kBlank && row1 == kBlank)
        return {Screen::Blank, {}};
    if (row0 == "GCC ARM - Inicio" && row1 == "Tolvane K. Qudez")
        return {Screen::PowerUp, {}};
    if (row1 == kBlank && (row0 == padded("BT INC") || row0 == padded("BT DEC")))
        return {Screen::Banner, {}};
    if (row1 == kBlank && is_dialog(row0))
        return {Screen::Dialog, {}};
    // While the firmware waits the clock line stands under the marquee; the
    // caption alone is seen when a pass starts after a banner or the dialog.
    if ((is_marquee(row0) && is_clock_line(row1)) || (row0 == padded("RTC LPC2148") && row1 == kBlank))
        return {Screen::MainLoop, {}};
    int last = int(text_.size()) - 1;
    for (int p = 0; p <= last; ++p) {
        if (row0 != page_line(p))
            continue;
        bool second_line = p + 15 <= last;
        if (row1 == (second_line ? page_line(p + 15) : kBlank))
            return {Screen::Reading, {}, p};
    }
    return {std::nullopt, "no screen of the firmware"};
}

} // namespace soak
