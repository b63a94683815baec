/*
 * Drives a CBRadio alone on a bare scene object and tells its lines apart by clip name. The
 * fixture wires up the player, three closed panels and the clips, then runs one frame so that the
 * radio stamps its start time. The tests call the radio's methods directly or advance the clock
 * frame by frame, and check which line plays, when it started, which panels are open and whether
 * an answer is still awaited. Time moves only through engine frames, so minutes of radio time need
 * no real waiting.
 */
#include "truck/CBRadio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The radio on its own, with numbered silent clips so a test can tell which line plays. The
// frame clock moves by the engine's fixed headless delta; the generator is seeded per test.
class CBRadioTest : public ::testing::Test {
protected:
    CBRadioTest()
    {
        Random::Seed(1234);
        SceneObject& object = SceneObject::Create("CBRadio");
        player = &object.AddComponent<AudioSource>();
        player->playOnAwake = false;
        radio = &object.AddComponent<CBRadio>();
        radio->sound_player = player;
        // The panels start closed, so one found open was opened by the test or the radio.
        for (Ref<SceneObject>* container : {&radio->container_main, &radio->container_weather, &radio->container_traffic}) {
            SceneObject& panel = SceneObject::Create("container");
            panel.transform().SetParent(&object.transform());
            panel.SetActive(false);
            *container = &panel;
        }
        // The radio picks its lines by index: 0 is the weather question, 1 to 3 its answers, 4 the
        // traffic question, 5 and 6 its answers.
        for (int i = 0; i < 7; ++i) radio->clips.push_back(MakeClip("clip_" + std::to_string(i)));
        // Three more than the chatter draws from, so a draw over the whole array would be noticed.
        for (int i = 0; i < 8; ++i) radio->randomclips.push_back(MakeClip("chatter_" + std::to_string(i)));
        engine.RunFrame(); // the radio's start stamp
        start = radio->last_update;
    }
    // The clock's scale is shared by all tests, so it is put back even when the pause test stops
    // early at a failure.
    ~CBRadioTest() override { Clock::SetScale(1); }

    AudioClip* MakeClip(std::string name)
    {
        // Long enough that no line runs out while a test waits for the next.
        owned.push_back(std::make_unique<AudioClip>(std::move(name), 1, 100, std::vector<float>(100 * 1000, 0.0f)));
        // The clips are held by pointer, so this address stays valid as `owned` grows. Each has
        // 100,000 samples at 100 a second, which is 1000 s.
        return owned.back().get();
    }

    // The line playing now ("clip_4", "chatter_2"), or "" for none.
    std::string Playing() const { return player->IsPlaying() && player->clip ? player->clip->Name() : ""; }

    // Runs frames while the next one stays before the time: the clock ends just short of it.
    void RunUntilClock(float time)
    {
        while (Clock::Time() + engine.Options().frameDelta < time) engine.RunFrame();
    }

    // Runs until a new line starts playing or the time passes; returns the clock when it did.
    float RunUntilNewLine(float limit)
    {
        // A change of name shows a new line. The same clip started again shows only by its play
        // time falling below the value noted here. Falling silent also counts as a change.
        const std::string before = Playing();
        const float beforeTime = player->Time();
        while (Clock::Time() < limit) {
            engine.RunFrame();
            if (Playing() != before || (!before.empty() && player->Time() < beforeTime)) return Clock::Time();
        }
        // No valid clock time, so a caller's lower bound fails when nothing new was heard.
        return -1;
    }

    void ExpectAllClosed() const
    {
        EXPECT_FALSE(radio->container_main->ActiveSelf());
        EXPECT_FALSE(radio->container_weather->ActiveSelf());
        EXPECT_FALSE(radio->container_traffic->ActiveSelf());
    }

    Engine engine;
    std::vector<std::unique_ptr<AudioClip>> owned;
    Ref<AudioSource> player;
    Ref<CBRadio> radio;
    float start = 0;
};

TEST_F(CBRadioTest, AnotherDriverCallsJustOverEveryFiveMinutes)
{
    const float delta = engine.Options().frameDelta;
    // Half a frame is taken off so that rounding in the clock cannot let the 300 s frame slip in.
    // With a delta of 0.02 s the clock stops at 299.98 s after the start.
    RunUntilClock(start + 300 - delta / 2);
    EXPECT_EQ(Playing(), "") << "nothing within the first 300 s";
    const float first = RunUntilNewLine(start + 300 + 2 * delta);
    ASSERT_GT(first - start, 300) << "the first call comes just over 300 s";
    ASSERT_LT(first - start, 300 + 2 * delta);
    // The next wait is counted from the call itself, which is why the second one is measured from
    // `first`.
    EXPECT_FLOAT_EQ(radio->last_update, first);

    // Silence makes the next call count as new even if it draws the same question.
    player->Stop();
    RunUntilClock(first + 300 - delta / 2);
    EXPECT_EQ(Playing(), "") << "nothing more until 300 s after the first call";
    const float second = RunUntilNewLine(first + 300 + 2 * delta);
    EXPECT_GT(second - first, 300);
    EXPECT_LT(second - first, 300 + 2 * delta);
}

TEST_F(CBRadioTest, OneUnpromptedDrawInTenAsksAboutTheWeatherTheRestAboutTheTraffic)
{
    // Asked the same generator the radio uses: which draw comes next, then the radio's call.
    std::set<std::string> weather, traffic;
    // Seeding twice with the same value lets the test see the draw before the radio makes it. This
    // holds only while the radio's draw is the first one in that frame.
    for (uint32_t seed = 0; seed < 60; ++seed) {
        Random::Seed(seed);
        const int n = Random::Range(0, 10);
        Random::Seed(seed);
        // Puts the last call 301 s back, so the next frame is already past the 300 s limit.
        radio->last_update = Clock::Time() - 301;
        player->Stop();
        engine.RunFrame();
        (n == 0 ? weather : traffic).insert(Playing());
    }
    EXPECT_EQ(weather, (std::set<std::string>{"clip_0"}));
    EXPECT_EQ(traffic, (std::set<std::string>{"clip_4"}));
}

TEST_F(CBRadioTest, BothQuestionsAreAnsweredFromTheLatestOne)
{
    const float t = Clock::Time();
    radio->AskTraffic();
    EXPECT_EQ(Playing(), "clip_4");
    RunUntilClock(t + 2);
    // Both questions share one time stamp, and this one moves it. Traffic asked at 0 s and weather
    // at about 2 s are answered at about 5 s and 7 s; on its own the traffic answer would have
    // come at 3 s.
    radio->AskWeather();
    const float asked = Clock::Time();
    EXPECT_EQ(Playing(), "clip_0");

    // The limit of 4 s lies between the two answers, so the weather answer at 5 s cannot be taken
    // for this one.
    const float trafficAnswer = RunUntilNewLine(asked + 4);
    EXPECT_GT(trafficAnswer, asked + 3);
    EXPECT_LT(trafficAnswer, asked + 3.1f);
    EXPECT_TRUE(Playing() == "clip_5" || Playing() == "clip_6") << Playing();
    EXPECT_FALSE(radio->need_reply_traffic);
    EXPECT_TRUE(radio->need_reply_weather);

    const float weatherAnswer = RunUntilNewLine(asked + 6);
    EXPECT_GT(weatherAnswer, asked + 5);
    EXPECT_LT(weatherAnswer, asked + 5.1f);
    EXPECT_TRUE(Playing() == "clip_1" || Playing() == "clip_2" || Playing() == "clip_3") << Playing();
    EXPECT_FALSE(radio->need_reply_weather);
}

TEST_F(CBRadioTest, APauseHoldsTheDueAnswerBack)
{
    radio->AskWeather();
    const float asked = Clock::Time();
    const float askedReal = Clock::UnscaledTime();
    RunUntilClock(asked + 2);
    Clock::SetScale(0);
    // Counted in frames because the scaled clock stands still, and a loop waiting on it would
    // never end. At 0.02 s a frame this is 500 frames, or 10 s of unscaled time.
    for (int i = 0; i < static_cast<int>(10 / engine.Options().frameDelta); ++i) engine.RunFrame();
    EXPECT_EQ(Playing(), "clip_0") << "no answer during the pause";
    EXPECT_TRUE(radio->need_reply_weather);
    Clock::SetScale(1);
    const float answered = RunUntilNewLine(asked + 6);
    EXPECT_GT(answered, asked + 5) << "the frame clock stood still for the pause";
    EXPECT_LT(answered, asked + 5 + 2 * engine.Options().frameDelta) << "and the answer came once it had run 5 s";
    // 5 s of waiting plus 10 s of pause make 15 s; one frame is allowed because the frame count
    // above is cut to a whole number.
    EXPECT_GT(Clock::UnscaledTime() - askedReal, 15 - engine.Options().frameDelta) << "10 s later than without the pause";
    EXPECT_NE(Playing(), "clip_0");
}

TEST_F(CBRadioTest, EachReplyPlaysItsLineAtOnceAndClosesEveryPanel)
{
    const struct {
        void (CBRadio::*reply)();
        const char* clip;
    } cases[] = {
        {&CBRadio::ReplyWeatherClear, "clip_1"}, {&CBRadio::ReplyWeatherFoggy, "clip_2"},
        {&CBRadio::ReplyWeatherRainy, "clip_3"}, {&CBRadio::ReplyTrafficLight, "clip_5"},
        {&CBRadio::ReplyTrafficHeavy, "clip_6"},
    };
    // Through a local: gcc 12's vptr check of `fixtureMember->*pointerToMember` tests (and
    // reads) an unset temporary in place of the fixture, and the sanitizer build crashes there.
    CBRadio& replying = *radio;
    for (const auto& c : cases) {
        // Starts another line and opens two panels, so the reply has something to replace and
        // something to close.
        radio->SomeoneAskedWeather(); // something else was playing
        radio->ShowWeatherReply();
        radio->container_main->SetActive(true);
        (replying.*c.reply)();
        EXPECT_EQ(Playing(), c.clip);
        EXPECT_FLOAT_EQ(player->Time(), 0) << c.clip << " replaces the line before from its start";
        ExpectAllClosed();
        EXPECT_FALSE(radio->need_reply_weather || radio->need_reply_traffic) << "a reply waits for nothing";
    }
}

TEST_F(CBRadioTest, ChatterComesFromTheFirstFiveLinesOnly)
{
    std::set<std::string> heard;
    // With 500 draws the chance of missing one of five lines is negligible, and the fixed seed
    // gives the same draws on each run.
    for (int i = 0; i < 500; ++i) {
        radio->ShowMainWidget();
        radio->Generic();
        ExpectAllClosed();
        heard.insert(Playing());
    }
    EXPECT_EQ(heard, (std::set<std::string>{"chatter_0", "chatter_1", "chatter_2", "chatter_3", "chatter_4"}));
}

TEST_F(CBRadioTest, OtherDriversQuestionsLeaveThePanelsAlone)
{
    radio->ShowTrafficReply();
    radio->SomeoneAskedTraffic();
    EXPECT_EQ(Playing(), "clip_4");
    radio->SomeoneAskedWeather();
    EXPECT_EQ(Playing(), "clip_0");
    EXPECT_TRUE(radio->container_traffic->ActiveSelf());
    // Questions from other drivers leave both flags off, so the radio will not go on to answer
    // them itself.
    EXPECT_FALSE(radio->need_reply_weather || radio->need_reply_traffic);
}

TEST_F(CBRadioTest, AShortClipArrayPlaysNothingForAMissingLineAndSaysSoOnce)
{
    // Must be in place before the first missing line, as only that one is reported.
    ScopedLogCapture log;
    // Leaves indices 0 to 3: the traffic question (4) is gone, while the rainy answer (3) is the
    // last one still there.
    radio->clips.resize(4);
    radio->randomclips.clear();
    radio->AskTraffic();
    EXPECT_EQ(Playing(), "");
    EXPECT_TRUE(radio->need_reply_traffic) << "the question still waits for its answer";
    radio->AskTraffic();
    radio->Generic();
    radio->ReplyWeatherRainy();
    EXPECT_EQ(Playing(), "clip_3");
    size_t lines = 0;
    // Moves on one character after each match, so it counts mentions of "CB radio" in the log. The
    // three missing lines above must give one mention together.
    for (size_t at = log.Text().find("CB radio"); at != std::string::npos; at = log.Text().find("CB radio", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << log.Text();
}

} // namespace
