// Who is told when something happens on the board: a pin changes, the display
// shows something new, a peripheral is accessed, the core takes an exception.
// Registering a listener hands back a Subscription; the listener stays
// registered while that handle lives and not a moment longer, whichever of
// the two, the handle or the list, goes first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sim {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    // Unregisters now; the handle is empty afterwards.
    void cancel()
    {
        if (auto c = std::exchange(cancel_, {}))
            c();
    }
    bool active() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};

// Listeners are told in the order they registered. One that cancels itself,
// or another, while being told is safe: a cancelled listener is not called
// again, one added meanwhile is first called at the next notification.
template <class... Args>
class Listeners {
public:
    using Listener = std::function<void(Args...)>;

    [[nodiscard]] Subscription add(Listener listener)
    {
        const std::uint64_t id = state_->next_id++;
        state_->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), true}));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                state->remove(id);
        });
    }

    void notify(Args... args) const
    {
        State& s = *state_;
        ++s.notifying;
        // Entries stay where they are while they run: one added meanwhile
        // may grow the vector, one cancelled is only marked.
        const std::size_t count = s.entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = *s.entries[i];
            if (e.live)
                e.listener(args...);
        }
        if (--s.notifying == 0 && s.cancelled) {
            std::erase_if(s.entries, [](const auto& e) { return !e->live; });
            s.cancelled = false;
        }
    }

    bool empty() const
    {
        for (const auto& e : state_->entries) {
            if (e->live)
                return false;
        }
        return true;
    }

private:
    struct Entry {
        std::uint64_t id;
        Listener listener;
        bool live;
    };
    struct State {
        std::vector<std::unique_ptr<Entry>> entries;
        std::uint64_t next_id = 1;
        int notifying = 0;
        bool cancelled = false;

        void remove(std::uint64_t id)
        {
            if (notifying > 0) {
                for (auto& e : entries) {
                    if (e->id == id) {
                        e->live = false;   // erased once the notification is over
                        cancelled = true;
                    }
                }
                return;
            }
            std::erase_if(entries, [id](const auto& e) { return e->id == id; });
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace sim
