/*
 * Plays the part of a social network locally, recording each request before deciding its outcome,
 * so refused and failed ones are listed too. Answers are posted to the delivery queue and go out
 * when BeginFrame runs it, not inside the call that asked. Login state ties the calls together: a
 * delivered login sets it, and ShareLink and PostImage check it at the moment they are called.
 */
#include "platform/social/SocialNetwork.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

const char* KindName(LoginKind kind) { return kind == LoginKind::Publish ? "publish" : "read"; }

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

} // namespace

SocialNetwork& SocialNetwork::Current() { return Engine::Current().Module<SocialNetwork>(); }

void SocialNetwork::BeginFrame() { deliveries_.RunPending(); }

void SocialNetwork::Initialize()
{
    initialized_ = true;
    Log::Info("social: client initialised");
}

void SocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions)
{
    LogIn(LoginKind::Read, std::move(permissions));
}

void SocialNetwork::LogInWithPublishPermissions(std::vector<std::string> permissions)
{
    LogIn(LoginKind::Publish, std::move(permissions));
}

void SocialNetwork::LogIn(LoginKind kind, std::vector<std::string> permissions)
{
    // Built before the permissions are moved into the record, as the log lines below still need
    // the names.
    const std::string asked = Joined(permissions);
    logins_.push_back({kind, std::move(permissions)});
    if (!loginAvailable_) {
        Log::Warning("social: ", KindName(kind), " login (", asked, ") refused");
        return;
    }
    Log::Info("social: ", KindName(kind), " login (", asked, ")");
    // The login counts only once this delivery runs, so a share or image post made right after the
    // login call, in the same frame, is still refused if no earlier login was delivered.
    deliveries_.Post([this] {
        loggedIn_ = true;
        sessionOpenedEvent_.Send();
    });
}

// Shares and image posts draw on the same counter, so their ids don't collide: a share may get
// local-post-1 and the next image local-post-2.
std::string SocialNetwork::NextPostId() { return "local-post-" + std::to_string(++postsMade_); }

void SocialNetwork::ShareLink(std::string_view link, std::string_view quote)
{
    shares_.push_back({std::string(link), std::string(quote)});
    if (!loggedIn_) {
        Log::Warning("social: share of ", link, " refused, no valid login");
        return;
    }
    // A cancelled or failed share is only logged; subscribers hear nothing of it.
    if (shareOutcome_ != ShareOutcome::Succeeded) {
        Log::Info("social: share of ", link, shareOutcome_ == ShareOutcome::Cancelled ? " cancelled" : " failed");
        return;
    }
    std::string postId = NextPostId();
    Log::Info("social: shared ", link, " as ", postId);
    deliveries_.Post([this, postId = std::move(postId)] { shareSucceededEvent_.Send(postId); });
}

void SocialNetwork::AppInvite(std::string_view appLink)
{
    invites_.emplace_back(appLink);
    Log::Info("social: app invite for ", appLink);
}

void SocialNetwork::PostImage(std::vector<uint8_t> bytes, std::string_view caption, PostCompletion completion)
{
    // Taken before the bytes are moved into the record, for the limit check and the log lines.
    const size_t size = bytes.size();
    imagePosts_.push_back({std::move(bytes), std::string(caption)});
    std::string error;
    // The first reason that applies is the one reported. A picture of exactly 16,777,216 bytes
    // still passes the limit.
    if (!loggedIn_) error = "no valid login";
    else if (size > MaximumImageBytes) error = "the picture is over 16 MB";
    else if (postImageFails_) error = "the post failed";

    std::string result;
    if (error.empty()) {
        // An id is drawn only on success, so a failed post uses up no number.
        result = "{\"post_id\":\"" + NextPostId() + "\"}";
        Log::Info("social: image of ", size, " bytes posted: ", result);
    } else {
        Log::Warning("social: image of ", size, " bytes not posted: ", error);
    }
    // Success and failure both answer through the queue, and the strings move into the delivery
    // because the locals are gone by the time it runs. A caller may pass an empty completion.
    deliveries_.Post([completion = std::move(completion), error = std::move(error), result = std::move(result)] {
        if (completion) completion(error, result);
    });
}

SubscriptionToken SocialNetwork::SubscribeSessionOpened(std::function<void()> handler)
{
    return sessionOpenedEvent_.Subscribe(std::move(handler));
}

SubscriptionToken SocialNetwork::SubscribeShareSucceeded(std::function<void(const std::string& postId)> handler)
{
    return shareSucceededEvent_.Subscribe(std::move(handler));
}

void SocialNetwork::Unsubscribe(SubscriptionToken token)
{
    if (!sessionOpenedEvent_.Unsubscribe(token)) shareSucceededEvent_.Unsubscribe(token);
}
