#include "button.h"

#include <utility>

namespace sim {

Button::Button(std::string name, Pin pin, TimeBase& time) : name_(std::move(name)), pin_(pin), time_(time)
{
    pin_.drive(true);
}

Button::~Button() { cancel_release(); }

void Button::press()
{
    cancel_release();
    set_pressed(true);
}

void Button::release()
{
    cancel_release();
    set_pressed(false);
}

void Button::tap(Cycles duration) { hold_until(time_.now() + duration); }

void Button::hold_until(Cycles release_at)
{
    press();
    release_pending_ = true;
    release_event_ = time_.schedule(release_at, [this] {
        release_pending_ = false;
        set_pressed(false);
    });
}

void Button::cancel_release()
{
    if (release_pending_)
        time_.cancel(release_event_);
    release_pending_ = false;
}

void Button::set_pressed(bool pressed)
{
    pressed_ = pressed;
    pin_.drive(!pressed);
}

} // namespace sim
