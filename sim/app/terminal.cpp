#include "terminal.h"

#include "button_id.h"
#include "wiring.h"

#include <curses.h>
#include <langinfo.h>

#include <cstdio>
#include <cstring>

namespace sim::app {

namespace {

enum Pair : short { kGlass = 1, kLampOn, kButtonDown, kTitle };

constexpr int kWidth = 66, kHeight = 15;

const char* const kHelp = "i d s: tap INC, DEC, select    I D S: hold or release    q: quit";

void define_colours()
{
    start_color();
    use_default_colors();
    // The module's yellow-green glass with its dark dots, where the
    // terminal has the colours for it.
    bool rich = COLORS >= 256;
    init_pair(kGlass, rich ? 234 : COLOR_BLACK, rich ? 149 : COLOR_GREEN);
    init_pair(kLampOn, rich ? 196 : COLOR_RED, -1);
    init_pair(kButtonDown, COLOR_BLACK, COLOR_YELLOW);
    init_pair(kTitle, COLOR_CYAN, -1);
}

} // namespace

Terminal::Terminal() : utf8_(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
{
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    colour_ = has_colors();
    if (colour_)
        define_colours();
}

Terminal::~Terminal() { endwin(); }

int Terminal::key(int wait_ms)
{
    timeout(wait_ms);
    int k = getch();
    return k == ERR ? -1 : k;
}

void Terminal::draw(const Panel& panel)
{
    erase();
    if (COLS < kWidth || LINES < kHeight) {
        mvprintw(0, 0, "The board needs a terminal of %dx%d; this one is %dx%d. q quits.", kWidth,
                 kHeight, COLS, LINES);
        refresh();
        return;
    }
    int x = 2;
    attron(A_BOLD | (colour_ ? COLOR_PAIR(kTitle) : 0));
    mvprintw(0, x, "LPC2148 clock board");
    attroff(A_BOLD | (colour_ ? COLOR_PAIR(kTitle) : 0));
    printw("  %s", panel.title.c_str());
    draw_display(2, x, panel.display);
    draw_controls(7, x, panel);
    mvaddnstr(11, x, panel.debugger.c_str(), COLS - x - 1);

    char status[160];
    std::snprintf(status, sizeof status, "t %.3f s   RTC %02u:%02u:%02u   %s   %s", panel.seconds,
                  panel.rtc.hour, panel.rtc.minute, panel.rtc.second, panel.clocks.c_str(), panel.pace.c_str());
    mvaddnstr(12, x, status, COLS - x - 1);
    mvaddnstr(13, x, ("display module: " + panel.violations).c_str(), COLS - x - 1);
    attron(A_DIM);
    mvaddnstr(14, x, kHelp, COLS - x - 1);
    attroff(A_DIM);
    refresh();
}

// The module in its bezel: the glass one cell wider than the 16 characters
// on each side, as on the real part.
void Terminal::draw_display(int y, int x, const DisplayFrame& frame)
{
    constexpr int kInner = 16 + 2;
    mvaddch(y, x, ACS_ULCORNER);
    for (int i = 0; i < kInner; ++i)
        addch(ACS_HLINE);
    addch(ACS_URCORNER);
    for (int row = 0; row < 2; ++row) {
        mvaddch(y + 1 + row, x, ACS_VLINE);
        attron(colour_ ? COLOR_PAIR(kGlass) : A_REVERSE);
        addch(' ');
        for (char code : frame.rows[row]) {
            TerminalGlyph glyph = terminal_glyph(frame.lit ? std::uint8_t(code) : ' ', utf8_);
            if (glyph.stand_in)
                attron(A_REVERSE);
            addstr(glyph.text.c_str());
            if (glyph.stand_in)
                attroff(A_REVERSE);
        }
        addch(' ');
        attroff(colour_ ? COLOR_PAIR(kGlass) : A_REVERSE);
        addch(ACS_VLINE);
    }
    mvaddch(y + 3, x, ACS_LLCORNER);
    for (int i = 0; i < kInner; ++i)
        addch(ACS_HLINE);
    addch(ACS_LRCORNER);
}

void Terminal::draw_controls(int y, int x, const Panel& panel)
{
    int lamp = panel.lamp_lit ? (A_BOLD | (colour_ ? COLOR_PAIR(kLampOn) : 0)) : A_DIM;
    attron(lamp);
    mvaddstr(y, x + 1, utf8_ ? (panel.lamp_lit ? "●" : "○") : (panel.lamp_lit ? "*" : "o"));
    attroff(lamp);
    const Wire& probe = wire(HeartbeatProbe{});
    printw(" %.*s P%d.%d   ", int(probe.name.size()), probe.name.data(), probe.port, probe.pin);
    if (panel.heartbeat_hz)
        printw("%.1f Hz", *panel.heartbeat_hz);
    else
        printw("not pulsing");

    static constexpr const char* kKeys[] = {" i / I", " d / D", "  s / S"};
    int column = x;
    for (std::size_t i = 0; i < kAllButtons.size(); ++i) {
        int look = panel.pressed[i] ? (A_BOLD | (colour_ ? COLOR_PAIR(kButtonDown) : A_REVERSE)) : 0;
        attron(look);
        mvaddstr(y + 2, column, ("[ " + std::string(wire(kAllButtons[i]).name) + " ]").c_str());
        attroff(look);
        attron(A_DIM);
        mvaddstr(y + 3, column, panel.pressed[i] ? " pressed" : kKeys[i]);
        attroff(A_DIM);
        column += 14;
    }
}

} // namespace sim::app
