/*
 * Checks how a Signal, which raises, and an Event built on it, which takes subscribers, share one
 * list of handlers. A Subscription keeps its handler attached for as long as it lives, so the
 * tests hold them in locals whose scope decides when a handler goes. The harder cases change the
 * list while a raise is running, or let a Subscription outlive the signal.
 */
#include "engine/event/Event.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {

// Only the owner of a signal raises it; what it hands out only subscribes.
template <class T> concept Raisable = requires(const T& t) { t.Raise(); };
template <class T> concept Subscribable = requires(const T& t) { t.Subscribe([] {}); };
static_assert(Raisable<Signal<>> && !Subscribable<Signal<>>);
static_assert(Subscribable<Event<>> && !Raisable<Event<>>);

TEST(EventTest, HandlersRunInSubscriptionOrderWithTheArguments) {
    Signal<int, const std::string&> raise;
    Event<int, const std::string&> changed{raise};
    std::vector<std::string> calls;
    // The returned Subscription must be kept: dropping it would unsubscribe the handler before the
    // raise.
    Subscription a = changed.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Subscription b = changed.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    raise.Raise(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(EventTest, SubscriptionUnsubscribesWhenItDies) {
    Signal<> raise;
    Event<> ping{raise};
    int count = 0;
    {
        Subscription s = ping.Subscribe([&] { ++count; });
        raise.Raise();
    }
    raise.Raise();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ping.SubscriberCount(), 0u);
}

TEST(EventTest, UnsubscribingDuringARaiseIsSafe) {
    Signal<> raise;
    Event<> ping{raise};
    std::vector<std::string> calls;
    std::optional<Subscription> second;
    Subscription first = ping.Subscribe([&] {
        calls.push_back("first");
        second.reset(); // removes a later handler before it runs
    });
    second = ping.Subscribe([&] { calls.push_back("second"); });
    // Declared before it is assigned because the handler captures it by reference and uses it to
    // remove itself.
    Subscription self;
    self = ping.Subscribe([&] {
        calls.push_back("self");
        self.Unsubscribe(); // removes itself while running
    });
    raise.Raise();
    raise.Raise();
    // The first raise runs "first", which removes "second", and then "self", which removes itself.
    // The second raise finds "first" alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "first"}));
}

TEST(EventTest, HandlerAddedDuringARaiseWaitsForTheNextOne) {
    Signal<> raise;
    Event<> ping{raise};
    int late = 0;
    std::vector<Subscription> added;
    // The vector keeps the new subscriptions alive after the handler returns. The second raise
    // runs the handler added by the first and adds another, which has to wait in turn, so late is
    // 1 and not 2.
    Subscription adder = ping.Subscribe([&] { added.push_back(ping.Subscribe([&] { ++late; })); });
    raise.Raise();
    EXPECT_EQ(late, 0);
    raise.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, SubscriptionMayOutliveItsEvent) {
    // Declared outside the block so that it is still alive when the signal and the event are gone.
    // Unsubscribing then must not reach into them.
    Subscription s;
    {
        Signal<> raise;
    Event<> ping{raise};
        s = ping.Subscribe([] {});
    }
    s.Unsubscribe();
    EXPECT_FALSE(s.Active());
}

TEST(EventTest, RaiseWithoutSubscribersDoesNothing) {
    Signal<int> raise;
    Event<int> nobody{raise};
    raise.Raise(1);
    EXPECT_EQ(nobody.SubscriberCount(), 0u);
}

} // namespace
