#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Names one subscription to a notification, so that the subscriber can end it. Tokens are unique
// in the process, so a token handed to the wrong service ends nothing. The empty token is none.
struct SubscriptionToken {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(SubscriptionToken, SubscriptionToken) = default;

    static SubscriptionToken Next()
    {
        static std::uint64_t last = 0;
        return {++last};
    }
};

// A notification of a platform service with the handlers subscribed to it, called in the order
// they subscribed. A handler that is unsubscribed is never called again, also in the middle of a
// send; one subscribed during a send waits for the next one.
template <class... Args> class Notification {
public:
    using Handler = std::function<void(const Args&...)>;

    // An empty handler subscribes nothing and gets the empty token.
    SubscriptionToken Subscribe(Handler handler)
    {
        if (!handler) return {};
        const SubscriptionToken token = SubscriptionToken::Next();
        handlers_.push_back({token, std::move(handler)});
        return token;
    }

    // False when the token was not subscribed here.
    bool Unsubscribe(SubscriptionToken token)
    {
        return std::erase_if(handlers_, [&](const Entry& entry) { return entry.token == token; }) > 0;
    }

    void Send(const Args&... args)
    {
        std::vector<SubscriptionToken> tokens;
        tokens.reserve(handlers_.size());
        for (const Entry& entry : handlers_) tokens.push_back(entry.token);
        for (const SubscriptionToken token : tokens) {
            const auto found = std::find_if(handlers_.begin(), handlers_.end(),
                                            [&](const Entry& entry) { return entry.token == token; });
            if (found == handlers_.end()) continue;
            // A copy: the handler may unsubscribe itself while it runs.
            const Handler handler = found->handler;
            handler(args...);
        }
    }

    size_t HandlerCount() const { return handlers_.size(); }

private:
    struct Entry {
        SubscriptionToken token;
        Handler handler;
    };
    std::vector<Entry> handlers_;
};

// What a platform service owes the game: its notifications and completions, run at the start of
// a later frame and never inside the call that asked, in the order they were owed.
class DeliveryQueue {
public:
    void Post(std::function<void()> delivery) { pending_.push_back(std::move(delivery)); }

    // Runs what was owed before this call; what those deliveries owe in turn waits for the next.
    void RunPending()
    {
        std::vector<std::function<void()>> due;
        due.swap(pending_);
        for (const auto& delivery : due) delivery();
    }

    bool Empty() const { return pending_.empty(); }

private:
    std::vector<std::function<void()>> pending_;
};
