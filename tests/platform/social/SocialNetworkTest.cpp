/*
 * Checks that SocialNetwork records the requests made to it and answers them on the next frame,
 * not inside the call that asked. SocialWorld joins an engine, the network and a list of arrivals
 * stamped with their distance in frames. A table of cases runs logins, shares, invites and image
 * posts against the switches that make them succeed or fail. The remaining tests cover refused
 * logins, unsubscribing while a notification is on its way, requests made from a handler, and a
 * component that listens only while enabled.
 */
#include "platform/social/SocialNetwork.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> ReadPermissions{"email", "user_birthday", "user_friends"};

// A fresh engine with a listener on both notifications. Every arrival is noted with the number of
// frames since the last request, so "+1" means the start of the next frame.
class SocialWorld {
public:
    SocialWorld()
    {
        engine.RunFrame(); // requests come from a running game
        // Both handlers capture this, so a SocialWorld has to stay at the address where it was
        // built.
        social.SubscribeSessionOpened([this] { Note("session opened"); });
        social.SubscribeShareSucceeded([this](const std::string& postId) { Note("share succeeded " + postId); });
    }

    // A request on frame 1 that is answered on frame 2 is noted as "+1". The count runs from
    // askedAt, which only Ask moves.
    void Note(const std::string& what) { arrived.push_back("+" + std::to_string(Clock::Frame() - askedAt) + " " + what); }

    // An empty error means success, and only then is the result noted. Posts go into the same list
    // as the notifications, so their order can be compared too.
    SocialNetwork::PostCompletion NotePost()
    {
        return [this](const std::string& error, const std::string& result) {
            Note(error.empty() ? "posted " + result : "post error: " + error);
        };
    }

    // Makes a request and checks that nothing reached the game inside the call.
    void Ask(const std::function<void()>& request)
    {
        // Taken before the request, so that an answer inside the call would be stamped "+0".
        askedAt = Clock::Frame();
        const size_t before = arrived.size();
        request();
        EXPECT_EQ(arrived.size(), before) << "an answer came inside the call that asked";
    }

    // One frame is enough to open the session. The arrivals are then cleared, so the setup's own
    // "session opened" does not show up among those of a case; the login itself stays recorded.
    void LogIn()
    {
        social.LogInWithReadPermissions(ReadPermissions);
        engine.RunFrame();
        arrived.clear();
    }

    // What the client recorded, kind by kind.
    std::vector<std::string> Recorded() const
    {
        // The lines are grouped by kind and not by time: logins, shares, invites, images. A login
        // made in a setup therefore stays at the front, whatever is requested after it.
        std::vector<std::string> recorded;
        for (const auto& login : social.Logins()) {
            std::string line = login.kind == LoginKind::Publish ? "publish login" : "read login";
            for (const auto& permission : login.permissions) line += " " + permission;
            recorded.push_back(line);
        }
        for (const auto& share : social.Shares()) recorded.push_back("share " + share.link + " | " + share.quote);
        for (const auto& invite : social.Invites()) recorded.push_back("invite " + invite);
        for (const auto& post : social.ImagePosts())
            recorded.push_back("image " + std::to_string(post.bytes.size()) + " bytes | " + post.caption);
        return recorded;
    }

    Engine engine;
    // The engine is declared above this, so it is already running when the current network is
    // looked up.
    SocialNetwork& social = SocialNetwork::Current();
    std::vector<std::string> arrived;
    uint64_t askedAt = 0;
};

// Only the size matters to the cases that use this, so one byte value fills it.
std::vector<uint8_t> Picture(size_t size) { return std::vector<uint8_t>(size, 0x89); }

TEST(SocialNetworkTest, EachRequestIsAnsweredOnTheNextFrameAsItsSwitchSays)
{
    // One row of the table. The setup runs before frames are counted, the request runs inside Ask,
    // and the arrivals are those of the three frames that follow.
    struct Case {
        std::string name;
        std::function<void(SocialWorld&)> setup;
        std::function<void(SocialWorld&)> request;
        std::vector<std::string> arrivals;
        std::vector<std::string> recorded; // beyond the setup's login
        // The state after those frames; the state right after the request is checked separately in
        // the loop.
        bool loggedInAfter;
    };
    const auto loggedIn = [](SocialWorld& w) { w.LogIn(); };
    // Nothing to do, because a new SocialWorld starts without a session.
    const auto loggedOut = [](SocialWorld&) {};
    const size_t limit = SocialNetwork::MaximumImageBytes;
    const std::vector<Case> cases{
        {"read login", loggedOut, [](SocialWorld& w) { w.social.LogInWithReadPermissions(ReadPermissions); },
         {"+1 session opened"}, {"read login email user_birthday user_friends"}, true},
        {"publish login", loggedOut, [](SocialWorld& w) { w.social.LogInWithPublishPermissions({"publish_actions"}); },
         {"+1 session opened"}, {"publish login publish_actions"}, true},
        {"login switched off", [](SocialWorld& w) { w.social.SetLoginAvailable(false); },
         [](SocialWorld& w) { w.social.LogInWithReadPermissions(ReadPermissions); }, {},
         {"read login email user_birthday user_friends"}, false},
        {"login again while logged in", loggedIn, [](SocialWorld& w) { w.social.LogInWithPublishPermissions({"publish_actions"}); },
         {"+1 session opened"}, {"publish login publish_actions"}, true},

        {"share", loggedIn, [](SocialWorld& w) { w.social.ShareLink("https://store/game", "Drive!"); },
         {"+1 share succeeded local-post-1"}, {"share https://store/game | Drive!"}, true},
        {"share cancelled",
         [](SocialWorld& w) {
             w.LogIn();
             w.social.SetShareOutcome(ShareOutcome::Cancelled);
         },
         [](SocialWorld& w) { w.social.ShareLink("https://store/game", "Drive!"); }, {},
         {"share https://store/game | Drive!"}, true},
        {"share failed",
         [](SocialWorld& w) {
             w.LogIn();
             w.social.SetShareOutcome(ShareOutcome::Failed);
         },
         [](SocialWorld& w) { w.social.ShareLink("https://store/game", "Drive!"); }, {},
         {"share https://store/game | Drive!"}, true},
        {"share without a login", loggedOut, [](SocialWorld& w) { w.social.ShareLink("https://store/game", "Drive!"); },
         {}, {"share https://store/game | Drive!"}, false},
        {"share while the login is on its way", loggedOut,
         [](SocialWorld& w) {
             // Both requests fall in the same frame. The session is not open when the share is
             // made, so the share is recorded but gets no answer, even though the login succeeds a
             // frame later.
             w.social.LogInWithReadPermissions({"email"});
             w.social.ShareLink("https://store/game", "Drive!");
         },
         {"+1 session opened"}, {"read login email", "share https://store/game | Drive!"}, true},

        {"invite", loggedIn, [](SocialWorld& w) { w.social.AppInvite("https://app/link"); }, {},
         {"invite https://app/link"}, true},

        {"image", loggedIn, [](SocialWorld& w) { w.social.PostImage(Picture(3), "My truck", w.NotePost()); },
         {"+1 posted {\"post_id\":\"local-post-1\"}"}, {"image 3 bytes | My truck"}, true},
        {"image without a login", loggedOut, [](SocialWorld& w) { w.social.PostImage(Picture(3), "My truck", w.NotePost()); },
         {"+1 post error: no valid login"}, {"image 3 bytes | My truck"}, false},
        {"image switched to fail",
         [](SocialWorld& w) {
             w.LogIn();
             w.social.SetPostImageFails(true);
         },
         [](SocialWorld& w) { w.social.PostImage(Picture(3), "My truck", w.NotePost()); },
         {"+1 post error: the post failed"}, {"image 3 bytes | My truck"}, true},
        {"image at the size limit", loggedIn,
         [limit](SocialWorld& w) { w.social.PostImage(Picture(limit), "Big", w.NotePost()); },
         {"+1 posted {\"post_id\":\"local-post-1\"}"}, {"image " + std::to_string(limit) + " bytes | Big"}, true},
        {"image over the size limit", loggedIn,
         [limit](SocialWorld& w) { w.social.PostImage(Picture(limit + 1), "Big", w.NotePost()); },
         {"+1 post error: the picture is over 16 MB"}, {"image " + std::to_string(limit + 1) + " bytes | Big"}, true},

        {"share and image number their posts in order", loggedIn,
         [](SocialWorld& w) {
             // The outcome is fixed when a share is made, so switching to success afterwards does
             // not rescue the first one. A cancelled share uses up no number either: "two" becomes
             // local-post-1 and the image local-post-2.
             w.social.SetShareOutcome(ShareOutcome::Cancelled);
             w.social.ShareLink("https://store/game", "one");
             w.social.SetShareOutcome(ShareOutcome::Succeeded);
             w.social.ShareLink("https://store/game", "two");
             w.social.PostImage(Picture(1), "three", w.NotePost());
         },
         {"+1 share succeeded local-post-1", "+1 posted {\"post_id\":\"local-post-2\"}"},
         {"share https://store/game | one", "share https://store/game | two", "image 1 bytes | three"}, true},
    };
    for (const Case& c : cases) {
        // A new world for each case, so the post numbers start at 1 again and no switch carries
        // over.
        SocialWorld world;
        c.setup(world);
        // Holds the setup's login, if there was one. It serves twice below: to tell whether a
        // session was open before the request, and to cut the setup's lines from the record.
        const std::vector<std::string> before = world.Recorded();
        world.Ask([&] { c.request(world); });
        // Checked before any frame runs. After a first login request the answer is still false;
        // when the setup had logged in, it stays true.
        EXPECT_EQ(world.social.IsLoggedIn(), !before.empty()) << c.name << ": a login is valid only once its session opens";
        // Two frames more than an answer needs, so one that came twice or late would show up in
        // the list.
        world.engine.RunFrames(3);
        EXPECT_EQ(world.arrived, c.arrivals) << c.name;
        std::vector<std::string> recorded = world.Recorded();
        // Drops the setup's lines from the front: a read login followed by a share leaves only the
        // share. This works while setups record nothing but logins; a setup that shared before a
        // case logged in would break the grouping.
        recorded.erase(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(recorded, c.recorded) << c.name;
        EXPECT_EQ(world.social.IsLoggedIn(), c.loggedInAfter) << c.name;
    }
}

TEST(SocialNetworkTest, ImagePostsKeepTheirBytes)
{
    SocialWorld world;
    world.LogIn();
    // Holds a zero in the middle and ends with 255, so bytes handled as text would come back
    // shortened.
    const std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', 0, 255};
    world.social.PostImage(bytes, "caption", nullptr); // no completion asked for
    // The frame that delivers the answer has to get by without a completion to call.
    world.engine.RunFrame();
    ASSERT_EQ(world.social.ImagePosts().size(), 1u);
    EXPECT_EQ(world.social.ImagePosts()[0].bytes, bytes);
}

TEST(SocialNetworkTest, ARefusedLoginSendsNothingAndTheNextCanSucceed)
{
    SocialWorld world;
    world.social.SetLoginAvailable(false);
    ScopedLogCapture log;
    world.social.LogInWithReadPermissions(ReadPermissions);
    // The refusal is logged inside the call, so the capture has to be in place before the login is
    // asked for.
    EXPECT_TRUE(log.Contains("refused"));
    world.engine.RunFrames(3);
    EXPECT_TRUE(world.arrived.empty());
    EXPECT_FALSE(world.social.IsLoggedIn());

    world.social.SetLoginAvailable(true);
    world.Ask([&] { world.social.LogInWithReadPermissions(ReadPermissions); });
    world.engine.RunFrames(3);
    EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 session opened"}));
    EXPECT_TRUE(world.social.IsLoggedIn());
    // The refused login is recorded as well, hence two.
    EXPECT_EQ(world.social.Logins().size(), 2u);
}

TEST(SocialNetworkTest, AHandlerUnsubscribedBeforeTheDeliveryIsNeverCalled)
{
    SocialWorld world;
    std::vector<std::string> heard;
    const SubscriptionToken opened = world.social.SubscribeSessionOpened([&] { heard.push_back("opened"); });
    const SubscriptionToken shared =
        world.social.SubscribeShareSucceeded([&](const std::string&) { heard.push_back("shared"); });
    world.Ask([&] { world.social.LogInWithReadPermissions(ReadPermissions); });
    // Comes after the request and before the frame that delivers it, so the notification is
    // already on its way when the handler goes.
    world.social.Unsubscribe(opened);
    world.engine.RunFrame();
    world.Ask([&] { world.social.ShareLink("https://store/game", "Drive!"); });
    world.social.Unsubscribe(shared);
    world.engine.RunFrames(2);

    EXPECT_TRUE(heard.empty());
    // Both are "+1" because Ask starts the count anew for each request.
    EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 session opened", "+1 share succeeded local-post-1"}))
        << "the others still hear";
}

TEST(SocialNetworkTest, ARequestFromAHandlerIsAnsweredAFrameLater)
{
    SocialWorld world;
    // The handler runs on frame "+1", so its share is answered on "+2"; the count still runs from
    // the login, as this share does not go through Ask. The session has to be valid by the time
    // the handler is called, or the share would get no answer.
    world.social.SubscribeSessionOpened([&] { world.social.ShareLink("https://store/game", "Drive!"); });
    world.Ask([&] { world.social.LogInWithReadPermissions(ReadPermissions); });
    world.engine.RunFrames(3);
    EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 session opened", "+2 share succeeded local-post-1"}));
}

// Listens to the session while enabled, as a scene component does.
class SessionListener : public Component {
public:
    std::vector<std::string>* heard = nullptr; // kept by the test, which outlives the listener
    void OnEnable() override
    {
        auto& social = SocialNetwork::Current();
        // The handlers capture this, so OnDisable must remove both, or they would be called on a
        // listener that is gone. Enabling again subscribes anew and replaces the tokens.
        opened_ = social.SubscribeSessionOpened([this] { heard->push_back("opened"); });
        shared_ = social.SubscribeShareSucceeded([this](const std::string& postId) { heard->push_back(postId); });
    }
    void OnDisable() override
    {
        SocialNetwork::Current().Unsubscribe(opened_);
        SocialNetwork::Current().Unsubscribe(shared_);
    }
    // Shares on its own frame, as a button's handler would, and may go at that frame's end.
    bool shareOnFrame = false;
    bool goAfterSharing = false;
    void OnFrame() override
    {
        if (!shareOnFrame) return;
        // Cleared at once, so setting the flag gives one share and not one on every frame.
        shareOnFrame = false;
        SocialNetwork::Current().ShareLink("https://store/game", "Drive!");
        heard->push_back("asked on " + std::to_string(Clock::Frame()));
        // The object goes at the end of this frame, while the answer to its share is due on the
        // next one.
        if (goAfterSharing) Destroy(&Owner());
    }

private:
    SubscriptionToken opened_;
    SubscriptionToken shared_;
};

TEST(SocialNetworkTest, AComponentHearsOnlyWhileEnabled)
{
    Engine engine;
    SocialNetwork& social = SocialNetwork::Current();
    std::vector<std::string> heard;
    SceneObject& object = SceneObject::Create("wrapper");
    // Kept inactive until heard is set, so the listener does not subscribe while it has nowhere to
    // write.
    object.SetActive(false);
    auto& listener = object.AddComponent<SessionListener>();
    listener.heard = &heard;
    object.SetActive(true);

    social.LogInWithReadPermissions(ReadPermissions);
    listener.SetEnabled(false); // with the notification already on its way
    engine.RunFrame();
    EXPECT_TRUE(heard.empty());
    // Disabling the listener stops only its own hearing; the login goes through all the same.
    EXPECT_TRUE(social.IsLoggedIn());

    listener.SetEnabled(true);
    listener.shareOnFrame = true;
    engine.RunFrames(2);
    // The share is asked for on the first of the two frames and answered on the second, which the
    // clock now shows, hence the - 1. There is no "opened", as the listener was disabled when the
    // session opened.
    EXPECT_EQ(heard, (std::vector<std::string>{"asked on " + std::to_string(Clock::Frame() - 1), "local-post-1"}));

    // A destroyed listener is never called, also for a notification sent before it went.
    listener.shareOnFrame = true;
    listener.goAfterSharing = true;
    engine.RunFrames(2);
    EXPECT_EQ(social.Shares().size(), 2u);
    // Two entries from before and the new "asked on" line make three. The second share was
    // recorded, but its answer found no listener.
    EXPECT_EQ(heard.size(), 3u) << "only the asking was heard";
}

} // namespace
