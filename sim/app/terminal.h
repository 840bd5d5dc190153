// The terminal under curses for as long as this object lives: raw keys, no
// echo, no cursor; the terminal is given back as it was however the program
// leaves (return, exception, or a signal that ends the view).
#pragma once

#include "panel.h"

namespace sim::app {

class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The next key, waiting at most `wait_ms`; -1 when none came.
    int key(int wait_ms);

    void draw(const Panel& panel);

private:
    void draw_display(int y, int x, const DisplayFrame& frame);
    void draw_controls(int y, int x, const Panel& panel);

    bool utf8_;
    bool colour_;
};

} // namespace sim::app
