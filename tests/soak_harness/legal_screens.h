// Every screen the firmware can show, as a person reading the display sees
// it at a moment when the firmware waits (for a button, for the clock):
// power-up, the clock line and marquee of the main loop, the banners, the
// pages of the reading mode and the clock-setting dialog. Anything else on
// the glass is a fault.
#pragma once

#include <optional>
#include <string>

namespace soak {

enum class Screen { PowerUp, MainLoop, Banner, Reading, Dialog, Blank };
const char* to_string(Screen s);

class LegalScreens {
public:
    // `reading_text`: the 190 bytes of the text the reading mode pages
    // through, its final zero included.
    explicit LegalScreens(std::string reading_text);

    // What the screen with these two rows of 16 character codes is, or a
    // description of what is wrong with it.
    struct Verdict {
        std::optional<Screen> screen;
        std::string fault;
        int reading_position = -1;   // first character of a reading page
    };
    Verdict judge(const std::string& row0, const std::string& row1) const;

private:
    std::string page_line(int position) const;
    bool is_marquee(const std::string& row) const;
    static bool is_clock_line(const std::string& row);
    static bool is_dialog(const std::string& row);

    std::string text_;
};

} // namespace soak
