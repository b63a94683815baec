#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/engine/Notification.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LoginKind { Read, Publish };
enum class ShareOutcome { Succeeded, Cancelled, Failed };

// The social-network client of the current engine: login, the share and app-invite dialogs and
// image posts. No social network can be reached from here, so this is the local layer: it logs
// each request, keeps them in order for tests, and answers the way the service does, on the main
// thread at the start of a later frame. What a player on this machine meets is the default: the
// login succeeds and a share with a valid login is posted. Tests switch the outcomes. A real
// client can replace it behind the same calls.
class SocialNetwork final : public EngineModule {
public:
    struct Login {
        LoginKind kind = LoginKind::Read;
        std::vector<std::string> permissions;
    };

    struct Share {
        std::string link;
        std::string quote;
    };

    struct ImagePost {
        std::vector<uint8_t> bytes;
        std::string caption;
    };

    // The error is empty on success, the result empty on failure.
    using PostCompletion = std::function<void(const std::string& error, const std::string& result)>;

    // The service's limit on an uploaded picture.
    static constexpr size_t MaximumImageBytes = size_t{16} * 1024 * 1024;

    static SocialNetwork& Current();

    void Initialize();
    bool Initialized() const { return initialized_; }

    // The login becomes valid when its session opens, on the next frame.
    bool IsLoggedIn() const { return loggedIn_; }
    void LogInWithReadPermissions(std::vector<std::string> permissions);
    void LogInWithPublishPermissions(std::vector<std::string> permissions);
    // Off, every login is refused and sends nothing (a player who closes the login page).
    void SetLoginAvailable(bool available) { loginAvailable_ = available; }
    const std::vector<Login>& Logins() const { return logins_; }

    // The share dialog. Without a valid login it is refused; with one it ends as the outcome says,
    // and only a post that succeeded is told, with its post id.
    void ShareLink(std::string_view link, std::string_view quote);
    void SetShareOutcome(ShareOutcome outcome) { shareOutcome_ = outcome; }
    const std::vector<Share>& Shares() const { return shares_; }

    // The app-invite dialog.
    void AppInvite(std::string_view appLink);
    const std::vector<std::string>& Invites() const { return invites_; }

    // Posts a picture; the completion comes on the next frame with a result, or with an error when
    // there is no valid login, the picture is over the limit or the post is switched to fail.
    void PostImage(std::vector<uint8_t> bytes, std::string_view caption, PostCompletion completion);
    void SetPostImageFails(bool fails) { postImageFails_ = fails; }
    const std::vector<ImagePost>& ImagePosts() const { return imagePosts_; }

    SubscriptionToken SubscribeSessionOpened(std::function<void()> handler);
    SubscriptionToken SubscribeShareSucceeded(std::function<void(const std::string& postId)> handler);
    // Ends a subscription to any of this client's notifications.
    void Unsubscribe(SubscriptionToken token);

    void BeginFrame() override;

private:
    void LogIn(LoginKind kind, std::vector<std::string> permissions);
    std::string NextPostId();

    bool initialized_ = false;
    bool loginAvailable_ = true;
    bool loggedIn_ = false;
    ShareOutcome shareOutcome_ = ShareOutcome::Succeeded;
    bool postImageFails_ = false;
    int postsMade_ = 0;

    std::vector<Login> logins_;
    std::vector<Share> shares_;
    std::vector<std::string> invites_;
    std::vector<ImagePost> imagePosts_;

    Notification<> sessionOpenedEvent_;
    Notification<std::string> shareSucceededEvent_;
    DeliveryQueue deliveries_;
};
