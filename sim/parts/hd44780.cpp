// The HD44780's instruction set and its two memories: DDRAM (80 character
// codes in the one- or two-line address map) and CGRAM (eight 5x8 glyphs).
#include "hd44780.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {

// Execution times at fosc = 270 kHz.
constexpr double kShortInstructionSeconds = 37e-6;    // most instructions, every data write
constexpr double kClearOrHomeSeconds = 1.52e-3;
// The initialisation by instruction waits more than 4.1 ms after the first
// function set and more than 100 us after the second, because the controller
// may still be settling from power-on; modelled as busy times.
constexpr double kFirstInitFunctionSetSeconds = 4.1e-3;
constexpr double kSecondInitFunctionSetSeconds = 100e-6;

// Instruction codes: the highest set bit selects the instruction.
constexpr std::uint8_t kClearDisplay = 0x01;
constexpr std::uint8_t kReturnHome = 0x02;
constexpr std::uint8_t kEntryModeSet = 0x04;
constexpr std::uint8_t kDisplayControl = 0x08;
constexpr std::uint8_t kCursorOrDisplayShift = 0x10;
constexpr std::uint8_t kFunctionSet = 0x20;
constexpr std::uint8_t kSetCgramAddress = 0x40;
constexpr std::uint8_t kSetDdramAddress = 0x80;

constexpr std::uint8_t kEntryIncrement = 0x02;         // I/D
constexpr std::uint8_t kEntryShiftDisplay = 0x01;      // S
constexpr std::uint8_t kDisplayOn = 0x04;              // D
constexpr std::uint8_t kCursorOn = 0x02;               // C
constexpr std::uint8_t kBlinkOn = 0x01;                // B
constexpr std::uint8_t kShiftDisplayNotCursor = 0x08;  // S/C
constexpr std::uint8_t kShiftRight = 0x04;             // R/L
constexpr std::uint8_t kEightBitInterface = 0x10;      // DL
constexpr std::uint8_t kTwoLines = 0x08;               // N
constexpr std::uint8_t kLargeFont = 0x04;              // F

constexpr std::uint8_t kSecondLineStart = 0x40;
constexpr std::uint8_t kTwoLineLastColumn = 0x27;

} // namespace

int Hd44780::ddram_index(std::uint8_t address) const
{
    if (!two_lines_)
        return address < 80 ? address : -1;
    if (address <= kTwoLineLastColumn)
        return address;
    if (address >= kSecondLineStart && address <= kSecondLineStart + kTwoLineLastColumn)
        return 40 + (address - kSecondLineStart);
    return -1;
}

std::uint8_t Hd44780::ddram(std::uint8_t address) const
{
    int i = ddram_index(address);
    if (i < 0)
        throw std::out_of_range("no DDRAM at this address in the current line mode");
    return ddram_[i];
}

std::uint8_t Hd44780::visible_code(int row, int col) const
{
    if (row == 1 && !two_lines_)
        return 0x20;
    return ddram_[row * 40 + (shift_ + col) % line_length()];
}

std::string Hd44780::visible_row(int row) const
{
    if (row < 0 || row > 1)
        throw std::out_of_range("the module has rows 0 and 1");
    std::string codes(16, char(0x20));
    for (int col = 0; col < 16; ++col)
        codes[col] = char(visible_code(row, col));
    return codes;
}

Hd44780::Appearance Hd44780::appearance() const
{
    Appearance seen;
    if (!display_on_)
        return seen;
    seen.on = true;
    for (int cell = 0; cell < 32; ++cell) {
        const std::uint8_t code = visible_code(cell / 16, cell % 16);
        seen.cells[cell] = code;
        if (code < 0x10) {
            const int glyph = (code & 7) * 8;
            std::copy_n(cgram_.begin() + glyph, 8, seen.glyphs.begin() + glyph);
        }
    }
    return seen;
}

void Hd44780::execute(bool rs, std::uint8_t byte)
{
    const Appearance before = appearance();
    executing_ = Transfer{time_.now(), rs, byte};
    if (recording_)
        transfers_.push_back(executing_);
    if (rs)
        write_data(byte);
    else
        execute_instruction(byte);
    if (appearance() != before)
        listeners_.notify();
}

void Hd44780::execute_instruction(std::uint8_t byte)
{
    if (byte & kSetDdramAddress) {
        set_ddram_address(byte & 0x7F);
    } else if (byte & kSetCgramAddress) {
        cgram_selected_ = true;
        ac_ = byte & 0x3F;
        start_busy(kShortInstructionSeconds);
    } else if (byte & kFunctionSet) {
        function_set(byte);
        return;
    } else if (byte & kCursorOrDisplayShift) {
        if (byte & kShiftDisplayNotCursor)
            shift_display(!(byte & kShiftRight));
        else
            step_address(byte & kShiftRight);
        start_busy(kShortInstructionSeconds);
    } else if (byte & kDisplayControl) {
        display_on_ = byte & kDisplayOn;
        cursor_on_ = byte & kCursorOn;
        blink_on_ = byte & kBlinkOn;
        start_busy(kShortInstructionSeconds);
    } else if (byte & kEntryModeSet) {
        increment_ = byte & kEntryIncrement;
        shift_on_write_ = byte & kEntryShiftDisplay;
        start_busy(kShortInstructionSeconds);
    } else if (byte & kReturnHome) {
        return_home();
    } else if (byte & kClearDisplay) {
        clear_display();
    } else {
        report_violation(ViolationKind::UndefinedInstruction, "instruction 0x00 has no meaning", false, 0);
    }
    power_on_init_ = false;
}

void Hd44780::function_set(std::uint8_t byte)
{
    bool two_nibbles = !eight_bit_;
    bool n = byte & kTwoLines;
    bool f = byte & kLargeFont;
    double seconds = kShortInstructionSeconds;
    if (power_on_init_) {
        ++init_function_sets_;
        if (init_function_sets_ == 1)
            seconds = kFirstInitFunctionSetSeconds;
        else if (init_function_sets_ == 2)
            seconds = kSecondInitFunctionSetSeconds;
    }
    if (byte & kEightBitInterface) {
        // Back to 8-bit: the start of a new initialisation, which frees N and F.
        eight_bit_ = true;
        awaiting_low_ = false;
        lines_locked_ = false;
        two_lines_ = n;
        large_font_ = f;
    } else if (lines_locked_) {
        if (n != two_lines_ || f != large_font_)
            report_violation(ViolationKind::FunctionSetChanged,
                             "N and F are fixed once the 4-bit function set has been taken", false,
                             byte);
    } else {
        eight_bit_ = false;
        two_lines_ = n;
        large_font_ = f;
        lines_locked_ = two_nibbles;
    }
    shift_ %= line_length();
    start_busy(seconds);
}

void Hd44780::set_ddram_address(std::uint8_t address)
{
    cgram_selected_ = false;
    ac_ = address;
    if (ddram_index(address) < 0)
        report_violation(ViolationKind::UndefinedAddress,
                         std::string("DDRAM address is undefined with ") +
                             (two_lines_ ? "two lines" : "one line"),
                         false, std::uint8_t(kSetDdramAddress | address));
    start_busy(kShortInstructionSeconds);
}

void Hd44780::write_data(std::uint8_t byte)
{
    power_on_init_ = false;
    start_busy(kShortInstructionSeconds);
    if (cgram_selected_) {
        // The display never shifts on a CGRAM write.
        cgram_[ac_ & 0x3F] = byte;
        ac_ = (ac_ + (increment_ ? 1 : -1)) & 0x3F;
        return;
    }
    int i = ddram_index(ac_);
    if (i < 0)
        report_violation(ViolationKind::UndefinedAddress, "data write at an undefined DDRAM address", true,
                         byte);
    else
        ddram_[i] = byte;
    step_address(increment_);
    if (shift_on_write_)
        shift_display(increment_);
}

void Hd44780::step_address(bool up)
{
    if (cgram_selected_) {
        ac_ = (ac_ + (up ? 1 : -1)) & 0x3F;
        return;
    }
    if (two_lines_) {
        // The two lines are separate 40-cell rings joined end to end.
        if (up && ac_ == kTwoLineLastColumn)
            ac_ = kSecondLineStart;
        else if (up && ac_ == kSecondLineStart + kTwoLineLastColumn)
            ac_ = 0;
        else if (!up && ac_ == kSecondLineStart)
            ac_ = kTwoLineLastColumn;
        else if (!up && ac_ == 0)
            ac_ = kSecondLineStart + kTwoLineLastColumn;
        else
            ac_ = (ac_ + (up ? 1 : -1)) & 0x7F;
        return;
    }
    if (up)
        ac_ = ac_ >= 79 ? 0 : ac_ + 1;
    else
        ac_ = ac_ == 0 ? 79 : ac_ - 1;
}

void Hd44780::shift_display(bool left)
{
    // Shifting the picture left moves the window to higher addresses.
    shift_ = (shift_ + (left ? 1 : -1) + line_length()) % line_length();
}

void Hd44780::clear_display()
{
    ddram_.fill(0x20);
    ac_ = 0;
    cgram_selected_ = false;
    increment_ = true;
    shift_ = 0;
    start_busy(kClearOrHomeSeconds);
}

void Hd44780::return_home()
{
    ac_ = 0;
    cgram_selected_ = false;
    shift_ = 0;
    start_busy(kClearOrHomeSeconds);
}

} // namespace sim
