/*
 * Checks what happens when a notification's handlers change the subscription list while a send is
 * under way, and when a queued delivery posts another. Handlers and deliveries write to a local
 * list, which shows who was called and in what order.
 */
#include "platform/engine/Notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NotificationTest, HandlersChangedDuringASendTakeEffectAtOnce)
{
    Notification<int> notification;
    std::vector<std::string> heard;
    SubscriptionToken second;
    SubscriptionToken self;
    SubscriptionToken late;
    // Tokens are captured by reference because they are assigned after this handler is created.
    notification.Subscribe([&](int value) {
        heard.push_back("first " + std::to_string(value));
        notification.Unsubscribe(second); // further down the list: not called in this send
        // The guard subscribes once. The new handler is not called by the send it was added in,
        // but by the next.
        if (!late) late = notification.Subscribe([&](int v) { heard.push_back("late " + std::to_string(v)); });
    });
    second = notification.Subscribe([&](int) { heard.push_back("second"); });
    self = notification.Subscribe([&](int value) {
        notification.Unsubscribe(self); // still runs to its end
        heard.push_back("self " + std::to_string(value));
    });

    notification.Send(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "self 1"}));
    heard.clear();
    notification.Send(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
    // The token's subscription ended during the first send, so a second attempt reports false.
    EXPECT_FALSE(notification.Unsubscribe(self));
}

TEST(NotificationTest, TokensAreNeverShared)
{
    Notification<> one;
    Notification<> other;
    const SubscriptionToken a = one.Subscribe([] {});
    const SubscriptionToken b = other.Subscribe([] {});
    EXPECT_TRUE(a);
    EXPECT_NE(a, b);
    EXPECT_FALSE(other.Unsubscribe(a)) << "a token ends only its own subscription";
    EXPECT_FALSE(one.Subscribe(nullptr)) << "an empty handler subscribes nothing";
    // Neither the foreign token nor the empty handler changed the count.
    EXPECT_EQ(one.HandlerCount(), 1u);
}

TEST(DeliveryQueueTest, WhatADeliveryPostsWaitsForTheNextRun)
{
    DeliveryQueue queue;
    std::vector<int> ran;
    queue.Post([&] {
        ran.push_back(1);
        queue.Post([&] { ran.push_back(3); });
    });
    queue.Post([&] { ran.push_back(2); });
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // A run takes what was queued when it began, so delivery 3 stays behind and a delivery that
    // keeps posting cannot make one run endless.
    EXPECT_FALSE(queue.Empty());
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.Empty());
}

} // namespace
