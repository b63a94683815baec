/*
 * Exercises the advertising service by asking it for videos, showings and banners, then running
 * engine frames and comparing what came back. AdsWorld is the shared bench: it owns an engine,
 * subscribes to the rewarded notifications and turns each arrival into text such as "+1 loaded",
 * counted from the frame of the last Ask. Rewarded videos and named showings are answered through
 * callbacks on a later frame, so a test must run frames before it looks. Readiness and banners are
 * read straight from the service. Every test builds a new engine before it takes
 * Advertising::Current(), so no state passes between tests.
 */
#include "platform/ads/Advertising.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives the text used in expected lists and failure messages. The switch has no default, so a
// compiler that checks enums can point at an unhandled result; "?" is reached only by a value
// outside the three.
std::string Name(ShowResult result)
{
    switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
    }
    return "?";
}

// A fresh engine with a listener on both rewarded-video notifications. Every arrival is noted
// with the number of frames since the last request, so "+1" means the start of the next frame.
class AdsWorld {
public:
    // Both handlers capture this, so a world must stay where it was built and must not be copied
    // or moved. The amount is cut to an int because to_string on a double would give "10.000000"
    // where the tests expect "10".
    AdsWorld()
    {
        engine.RunFrame(); // requests come from a running game
        ads.SubscribeRewardedLoaded([this] { Note("loaded"); });
        ads.SubscribeRewarded([this](double amount) { Note("rewarded " + std::to_string(static_cast<int>(amount))); });
    }

    // A request in frame 5 that is heard in frame 6 is noted as "+1". The number means something
    // only after Ask has set askedAt; anything noted before that counts from frame 0.
    void Note(const std::string& what) { arrived.push_back("+" + std::to_string(Clock::Frame() - askedAt) + " " + what); }

    // The returned callback holds its own copy of the placement but only a pointer to this world,
    // which must outlive any showing still waiting for its answer.
    std::function<void(ShowResult)> NoteShow(const std::string& placement)
    {
        return [this, placement](ShowResult result) { Note(placement + " " + Name(result)); };
    }

    // Makes a request and checks that nothing reached the game inside the call.
    void Ask(const std::function<void()>& request)
    {
        // Set before the request runs, so an arrival inside the call would be noted as "+0". Every
        // Ask restarts the count, also for answers still on their way from an earlier one.
        askedAt = Clock::Frame();
        const size_t before = arrived.size();
        request();
        EXPECT_EQ(arrived.size(), before) << "an answer came inside the call that asked";
    }

    // Reads the service's own record of showings, not the callbacks, so a test can compare the
    // two. A showing without a result yet reads as "open", for example "first:open".
    std::vector<std::string> Shows() const
    {
        std::vector<std::string> shows;
        for (const auto& show : ads.Shows()) shows.push_back(show.placement + ":" + (show.result ? Name(*show.result) : "open"));
        return shows;
    }

    Engine engine;
    // Members are initialised in the order they are declared, so this must stay below engine: the
    // current service is looked up once this world's engine exists.
    Advertising& ads = Advertising::Current();
    std::vector<std::string> arrived;
    uint64_t askedAt = 0;
};

TEST(AdvertisingTest, EachRequestIsAnsweredOnTheNextFrameAsItsSwitchSays)
{
    // The setup runs before the frame count starts, and only the request runs inside Ask. Both
    // lists are compared whole, so an empty one states that nothing may arrive or be recorded.
    struct Case {
        std::string name;
        std::function<void(AdsWorld&)> setup;
        std::function<void(AdsWorld&)> request;
        std::vector<std::string> arrivals;
        std::vector<std::string> shows;
    };
    // The frame lets the "loaded" notification go out, which is what makes the video count as
    // loaded. Clearing the list then keeps that arrival out of the case's expectations.
    const auto loadedVideo = [](AdsWorld& world) {
        world.ads.LoadRewarded("unit-r");
        world.engine.RunFrame();
        world.arrived.clear();
    };
    const auto initialised = [](AdsWorld& world) { world.ads.Initialize("game-1"); };
    const auto nothing = [](AdsWorld&) {};
    const std::vector<Case> cases{
        {"rewarded load", nothing, [](AdsWorld& w) { w.ads.LoadRewarded("unit-r"); }, {"+1 loaded"}, {}},
        {"reward of the loaded video", loadedVideo, [](AdsWorld& w) { w.ads.DeliverReward(10); }, {"+1 rewarded 10"}, {}},
        {"reward with nothing loaded", nothing, [](AdsWorld& w) { w.ads.DeliverReward(10); }, {}, {}},
        {"second reward of one load", loadedVideo,
         [](AdsWorld& w) {
             // One load is good for one reward: the second call comes in the same frame, and its
             // 20 must never arrive.
             w.ads.DeliverReward(10);
             w.ads.DeliverReward(20);
         },
         {"+1 rewarded 10"}, {}},
        {"load and reward in one frame", nothing,
         [](AdsWorld& w) {
             w.ads.LoadRewarded("unit-r");
             w.ads.DeliverReward(10); // not loaded until its notification has gone out
         },
         {"+1 loaded"}, {}},
        {"showing by default", initialised, [](AdsWorld& w) { w.ads.Show("rewardedVideo", w.NoteShow("video")); },
         {"+1 video failed"}, {"rewardedVideo:failed"}},
        {"showing set to finish",
         [](AdsWorld& w) {
             // A finished showing needs both calls. With Initialize alone the showing fails, and
             // so it does with the outcome alone, as the neighbouring cases check.
             w.ads.Initialize("game-1");
             w.ads.SetShowOutcome(ShowResult::Finished);
         },
         [](AdsWorld& w) { w.ads.Show("rewardedVideo", w.NoteShow("video")); }, {"+1 video finished"},
         {"rewardedVideo:finished"}},
        {"showing set to be skipped",
         [](AdsWorld& w) {
             w.ads.Initialize("game-1");
             w.ads.SetShowOutcome(ShowResult::Skipped);
         },
         [](AdsWorld& w) { w.ads.Show("rewardedVideo", w.NoteShow("video")); }, {"+1 video skipped"},
         {"rewardedVideo:skipped"}},
        {"showing before initialising", [](AdsWorld& w) { w.ads.SetShowOutcome(ShowResult::Finished); },
         [](AdsWorld& w) { w.ads.Show("rewardedVideo", w.NoteShow("video")); }, {"+1 video failed"},
         {"rewardedVideo:failed"}},
        {"two showings in one frame",
         [](AdsWorld& w) {
             w.ads.Initialize("game-1");
             w.ads.SetShowOutcome(ShowResult::Finished);
         },
         [](AdsWorld& w) {
             // The first showing is open from this call on, although its result comes a frame
             // later. The second therefore fails even with the outcome set to Finished, and the
             // answers arrive in the order of the requests.
             w.ads.Show("first", w.NoteShow("first"));
             w.ads.Show("second", w.NoteShow("second")); // the first still covers the screen
         },
         {"+1 first finished", "+1 second failed"}, {"first:finished", "second:failed"}},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that a load, an outcome or an open showing from one case
        // cannot change the next.
        AdsWorld world;
        c.setup(world);
        world.Ask([&] { c.request(world); });
        // One frame is enough for the answers; the other two would bring out a late or repeated
        // one as "+2" or "+3".
        world.engine.RunFrames(3);
        EXPECT_EQ(world.arrived, c.arrivals) << c.name;
        EXPECT_EQ(world.Shows(), c.shows) << c.name;
    }
}

TEST(AdvertisingTest, TheRewardedLoadsAreKeptInOrder)
{
    AdsWorld world;
    world.Ask([&] {
        world.ads.LoadRewarded("unit-a");
        world.ads.LoadRewarded("unit-b");
    });
    // The loads have been asked for, but the video counts as loaded only from the frame that sends
    // the notification. Two loads give two notifications, not one merged answer.
    EXPECT_FALSE(world.ads.RewardedLoaded());
    world.engine.RunFrame();
    EXPECT_TRUE(world.ads.RewardedLoaded());
    EXPECT_EQ(world.ads.RewardedLoads(), (std::vector<std::string>{"unit-a", "unit-b"}));
    EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 loaded", "+1 loaded"}));
}

TEST(AdvertisingTest, AHandlerUnsubscribedBeforeTheDeliveryIsNeverCalled)
{
    AdsWorld world;
    std::vector<std::string> heard;
    const SubscriptionToken loaded = world.ads.SubscribeRewardedLoaded([&] { heard.push_back("loaded"); });
    const SubscriptionToken rewarded = world.ads.SubscribeRewarded([&](double) { heard.push_back("rewarded"); });
    world.Ask([&] { world.ads.LoadRewarded("unit-r"); });
    // Comes between the request and the frame that answers it, so this passes only if the handlers
    // are looked up at delivery and not when the request is made. The reward handler below is
    // ended at the same point.
    world.ads.Unsubscribe(loaded);
    world.engine.RunFrame();
    // This second Ask restarts the count, which is why the reward is expected at "+1" and not
    // "+2".
    world.Ask([&] { world.ads.DeliverReward(10); });
    world.ads.Unsubscribe(rewarded);
    world.engine.RunFrames(2);

    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 loaded", "+1 rewarded 10"})) << "the others still hear";
    world.ads.Unsubscribe(loaded); // a second time ends nothing else
    world.ads.Unsubscribe({});
}

TEST(AdvertisingTest, ReadinessNeedsInitialisingAndTheSwitch)
{
    struct Case {
        std::string name;
        bool initialise;
        // An empty list leaves the switch at its starting value, which the "initialised" case
        // shows to be on.
        std::vector<bool> readySwitches; // set in this order
        bool ready;
    };
    const std::vector<Case> cases{
        {"fresh", false, {}, false},
        {"switched on, not initialised", false, {true}, false},
        {"initialised", true, {}, true},
        {"initialised, switched off", true, {false}, false},
        {"initialised, switched off and on", true, {false, true}, true},
    };
    for (const Case& c : cases) {
        AdsWorld world;
        // The switch is set before Initialize, so the switched-off case also checks that
        // initialising does not turn it back on.
        for (const bool ready : c.readySwitches) world.ads.SetReady(ready);
        if (c.initialise) world.ads.Initialize("game-1");
        EXPECT_EQ(world.ads.IsReady(), c.ready) << c.name;
        // The default placement takes no callback and is only counted. The count must be 1 when
        // ready and 0 otherwise, with nothing added to Shows() either way.
        world.ads.ShowDefault();
        EXPECT_EQ(world.ads.DefaultShows(), c.ready ? 1 : 0) << c.name << ": only a ready service shows";
        world.engine.RunFrame();
        EXPECT_TRUE(world.arrived.empty()) << c.name;
        EXPECT_TRUE(world.ads.Shows().empty()) << c.name << ": the default placement is no named showing";
    }
    AdsWorld world;
    world.ads.Initialize("game-7");
    EXPECT_EQ(world.ads.GameId(), "game-7");
}

TEST(AdvertisingTest, AHeldShowingEndsOnceWhenCompleted)
{
    for (const ShowResult result : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        AdsWorld world;
        world.ads.Initialize("game-1");
        world.ads.SetShowOutcome(ShowResult::Finished); // a held showing waits whatever the outcome
        world.ads.HoldShows(true);
        world.ads.Show("rewardedVideo", world.NoteShow("video"));
        // Without the hold the answer would have come on the first of these frames.
        world.engine.RunFrames(3);
        EXPECT_TRUE(world.arrived.empty()) << Name(result);
        EXPECT_TRUE(world.ads.ShowOpen());

        // Completing a held showing does not call back at once either; Ask checks that the result
        // waits for the next frame.
        world.Ask([&] { world.ads.CompleteShow(result); });
        // Opened after the first completion, so the "ignored" message can only come from the
        // second one.
        ScopedLogCapture log;
        // The showing has its result here, but its caller has not been told yet. The first result
        // must stand: with Finished, a later Skipped may not replace it. In the Skipped round both
        // results are equal, and only the log tells them apart.
        world.ads.CompleteShow(ShowResult::Skipped);
        EXPECT_TRUE(log.Contains("ignored")) << Name(result);
        world.engine.RunFrames(3);
        world.ads.CompleteShow(ShowResult::Finished); // nothing is open any more
        world.engine.RunFrames(2);

        EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 video " + Name(result)}));
        EXPECT_FALSE(world.ads.ShowOpen());
        EXPECT_EQ(world.Shows(), (std::vector<std::string>{"rewardedVideo:" + Name(result)}));
    }
}

TEST(AdvertisingTest, AShowWhileOneIsOpenFailsAndLeavesTheOpenOne)
{
    AdsWorld world;
    world.ads.Initialize("game-1");
    world.ads.HoldShows(true);
    world.ads.Show("first", world.NoteShow("first"));
    // Holding applies to the open showing only. A showing turned away because another is open gets
    // its failure on the next frame as usual.
    world.Ask([&] { world.ads.Show("second", world.NoteShow("second")); });
    world.engine.RunFrame();
    EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 second failed"}));
    EXPECT_TRUE(world.ads.ShowOpen());

    // Once the first has ended and told its caller, the next showing opens.
    world.ads.CompleteShow(ShowResult::Finished);
    world.engine.RunFrame();
    world.ads.Show("third", world.NoteShow("third"));
    EXPECT_TRUE(world.ads.ShowOpen());
    world.ads.CompleteShow(ShowResult::Skipped);
    world.engine.RunFrame();
    // The record follows the order of the requests and keeps the refused showing too. The third is
    // skipped because CompleteShow said so; no outcome was set in this test.
    EXPECT_EQ(world.Shows(), (std::vector<std::string>{"first:finished", "second:failed", "third:skipped"}));
}

TEST(AdvertisingTest, AShowAskedByAResultCallbackComesAFrameLater)
{
    AdsWorld world;
    world.ads.Initialize("game-1");
    world.ads.SetShowOutcome(ShowResult::Finished);
    world.Ask([&] {
        // By the time the callback runs, the first showing must no longer count as open, or
        // "again" would fail. Its own answer waits for the following frame, so it is noted at
        // "+2", still counted from the one Ask.
        world.ads.Show("first", [&](ShowResult result) {
            world.Note("first " + Name(result));
            world.ads.Show("again", world.NoteShow("again"));
        });
    });
    world.engine.RunFrames(3);
    EXPECT_EQ(world.arrived, (std::vector<std::string>{"+1 first finished", "+2 again finished"}));
}

TEST(AdvertisingTest, ABannerLivesUntilDestroyed)
{
    enum class Op { Load, Show, Destroy };
    // Here accepted is the value the call must return; a step with false must also log a refusal.
    struct Step {
        Op op;
        bool accepted;
    };
    struct Case {
        std::string name;
        std::vector<Step> steps;
        bool loaded, shown, destroyed;
    };
    const std::vector<Case> cases{
        {"load before show", {{Op::Load, true}, {Op::Show, true}}, true, true, false},
        {"show before load", {{Op::Show, true}, {Op::Load, true}}, true, true, false},
        {"destroy twice", {{Op::Load, true}, {Op::Show, true}, {Op::Destroy, true}, {Op::Destroy, false}}, true, true, true},
        {"show after destroy", {{Op::Destroy, true}, {Op::Show, false}, {Op::Load, false}}, false, false, true},
    };
    for (const Case& c : cases) {
        AdsWorld world;
        const BannerHandle banner = world.ads.CreateBanner("unit-b", BannerSize::ScreenWideAdaptive, BannerPosition::Bottom);
        for (const Step& step : c.steps) {
            // A capture for each step, so that a refusal logged by an earlier step cannot stand in
            // for this one.
            ScopedLogCapture log;
            const bool accepted = step.op == Op::Load   ? world.ads.Load(banner)
                                  : step.op == Op::Show ? world.ads.Show(banner)
                                                        : world.ads.Destroy(banner);
            EXPECT_EQ(accepted, step.accepted) << c.name;
            EXPECT_EQ(log.Contains("refused"), !step.accepted) << c.name << ": a refusal is logged";
        }
        // A destroyed banner can still be found. Destroying sets its own flag and leaves the
        // others: after load, show and destroy all three are true, while a banner destroyed first
        // stays unloaded and unshown.
        const Advertising::Banner* record = world.ads.FindBanner(banner);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->adUnitId, "unit-b");
        EXPECT_EQ(record->size, BannerSize::ScreenWideAdaptive);
        EXPECT_EQ(record->position, BannerPosition::Bottom);
        EXPECT_EQ(record->loaded, c.loaded) << c.name;
        EXPECT_EQ(record->shown, c.shown) << c.name;
        EXPECT_EQ(record->destroyed, c.destroyed) << c.name;
        world.engine.RunFrame();
        EXPECT_TRUE(world.arrived.empty()) << c.name << ": a banner sends nothing";
    }
}

TEST(AdvertisingTest, UnknownBannersAreRefused)
{
    AdsWorld world;
    const BannerHandle first = world.ads.CreateBanner("unit-1", BannerSize::ScreenWideAdaptive, BannerPosition::Bottom);
    const BannerHandle second = world.ads.CreateBanner("unit-2", BannerSize::ScreenWideAdaptive, BannerPosition::Bottom);
    EXPECT_NE(first, second);
    // A default handle, a number neither banner was given and a negative one. All must be refused
    // without creating a record, so the list below still holds two banners.
    for (const BannerHandle unknown : {BannerHandle{}, BannerHandle{3}, BannerHandle{-1}}) {
        ScopedLogCapture log;
        EXPECT_FALSE(world.ads.Load(unknown));
        EXPECT_FALSE(world.ads.Show(unknown));
        EXPECT_FALSE(world.ads.Destroy(unknown));
        EXPECT_TRUE(log.Contains("refused")) << unknown.id;
        EXPECT_EQ(world.ads.FindBanner(unknown), nullptr);
    }
    ASSERT_EQ(world.ads.Banners().size(), 2u);
    EXPECT_EQ(world.ads.Banners()[1].adUnitId, "unit-2");
    EXPECT_FALSE(world.ads.Banners()[0].loaded) << "the refusals touched no banner";
}

// Listens to the rewarded video while enabled, as a scene component does.
class RewardListener : public Component {
public:
    // Must be set before a notification can reach the handler, which uses it unchecked.
    std::vector<uint64_t>* loadedOn = nullptr; // the frames it heard on; kept by the test, which outlives it
    // Subscribes anew on each enabling and keeps the token for OnDisable. The two must stay
    // paired, or a listener enabled twice would hear every video twice.
    void OnEnable() override
    {
        loaded_ = Advertising::Current().SubscribeRewardedLoaded([this] { loadedOn->push_back(Clock::Frame()); });
    }
    void OnDisable() override { Advertising::Current().Unsubscribe(loaded_); }
    // Asks for a video on its own frame and goes at that frame's end, before the answer.
    bool loadAndGo = false;
    void OnFrame() override
    {
        if (!loadAndGo) return;
        Advertising::Current().LoadRewarded("unit-r");
        Destroy(&Owner());
    }

private:
    SubscriptionToken loaded_;
};

TEST(AdvertisingTest, AComponentHearsOnlyWhileEnabled)
{
    Engine engine;
    Advertising& ads = Advertising::Current();
    std::vector<uint64_t> loadedOn;
    SceneObject& object = SceneObject::Create("wrapper");
    // Inactive while the listener is added, so that loadedOn is in place before it is enabled and
    // subscribes.
    object.SetActive(false);
    auto& listener = object.AddComponent<RewardListener>();
    listener.loadedOn = &loadedOn;
    object.SetActive(true);

    ads.LoadRewarded("unit-r");
    listener.SetEnabled(false); // with the notification already on its way
    engine.RunFrame();
    EXPECT_TRUE(loadedOn.empty());

    listener.SetEnabled(true);
    ads.LoadRewarded("unit-r");
    engine.RunFrame();
    // Exactly one entry, from the current frame: enabling again left a single subscription, and
    // the notification missed while disabled is not made up for.
    EXPECT_EQ(loadedOn, (std::vector<uint64_t>{Clock::Frame()}));

    // Deactivating the object must end the subscription just as disabling the component did. The
    // object is active again for the second frame, which shows that the missed notification does
    // not come late.
    ads.LoadRewarded("unit-r");
    object.SetActive(false);
    engine.RunFrame();
    object.SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(loadedOn.size(), 1u) << "a deactivated object hears nothing";

    // A destroyed listener is never called, also for a notification sent before it went.
    listener.loadAndGo = true;
    // In the first frame the listener asks for a video and destroys its object; the second is the
    // one in which the answer goes out.
    engine.RunFrames(2);
    // Three loads were asked for by the test and one by the listener. The fourth proves that
    // OnFrame ran, and a fifth would mean that the object had lived on.
    EXPECT_EQ(ads.RewardedLoads().size(), 4u);
    EXPECT_EQ(loadedOn.size(), 1u);
}

} // namespace
