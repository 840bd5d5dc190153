// A listener is told while its subscription lives, and never after it ends,
// whichever of subscription and list goes first.
#include "listeners.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sim {
namespace {

TEST(Listeners, TellsEachLiveListenerInOrderUntilItsSubscriptionEnds)
{
    Listeners<int> list;
    std::vector<int> heard;
    Subscription first = list.add([&](int v) { heard.push_back(v); });
    {
        Subscription second = list.add([&](int v) { heard.push_back(10 * v); });
        list.notify(1);
    }
    list.notify(2);
    first.cancel();
    list.notify(3);
    EXPECT_EQ(heard, (std::vector<int>{1, 10, 2}));
    EXPECT_TRUE(list.empty());
}

TEST(Listeners, ListenerMayCancelItselfOrAnotherWhileBeingTold)
{
    Listeners<> list;
    int a_calls = 0, b_calls = 0;
    Subscription b;
    Subscription a = list.add([&] {
        ++a_calls;
        a.cancel();
        b.cancel();
    });
    b = list.add([&] { ++b_calls; });
    list.notify();
    list.notify();
    EXPECT_EQ(a_calls, 1);
    EXPECT_EQ(b_calls, 0);
}

TEST(Listeners, SubscriptionOutlivingItsListIsHarmless)
{
    Subscription s;
    {
        auto list = std::make_unique<Listeners<>>();
        s = list->add([] {});
    }
    EXPECT_TRUE(s.active());
    s.cancel();
    EXPECT_FALSE(s.active());
}

} // namespace
} // namespace sim
