#include "engine/event/Event.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {

TEST(EventTest, HandlersRunInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> changed;
    std::vector<std::string> calls;
    Subscription a = changed.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Subscription b = changed.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    changed.Raise(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(EventTest, SubscriptionUnsubscribesWhenItDies) {
    Event<> ping;
    int count = 0;
    {
        Subscription s = ping.Subscribe([&] { ++count; });
        ping.Raise();
    }
    ping.Raise();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ping.SubscriberCount(), 0u);
}

TEST(EventTest, UnsubscribingDuringARaiseIsSafe) {
    Event<> ping;
    std::vector<std::string> calls;
    std::optional<Subscription> second;
    Subscription first = ping.Subscribe([&] {
        calls.push_back("first");
        second.reset(); // removes a later handler before it runs
    });
    second = ping.Subscribe([&] { calls.push_back("second"); });
    Subscription self;
    self = ping.Subscribe([&] {
        calls.push_back("self");
        self.Unsubscribe(); // removes itself while running
    });
    ping.Raise();
    ping.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "first"}));
}

TEST(EventTest, HandlerAddedDuringARaiseWaitsForTheNextOne) {
    Event<> ping;
    int late = 0;
    std::vector<Subscription> added;
    Subscription adder = ping.Subscribe([&] { added.push_back(ping.Subscribe([&] { ++late; })); });
    ping.Raise();
    EXPECT_EQ(late, 0);
    ping.Raise();
    EXPECT_EQ(late, 1);
}

TEST(EventTest, SubscriptionMayOutliveItsEvent) {
    Subscription s;
    {
        Event<> ping;
        s = ping.Subscribe([] {});
    }
    s.Unsubscribe();
    EXPECT_FALSE(s.Active());
}

TEST(EventTest, RaiseWithoutSubscribersDoesNothing) {
    Event<int> nobody;
    nobody.Raise(1);
    EXPECT_EQ(nobody.SubscriberCount(), 0u);
}

} // namespace
