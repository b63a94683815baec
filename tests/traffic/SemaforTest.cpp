// A junction's traffic light on fixture heads built in code: the turns of its heads, their lamps
// and the tags AI cars read, on the frame clock.
#include "tests/traffic/TrafficTestScene.h"

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "traffic/Semafor.h"
#include "traffic/SemaforPart.h"
#include "truck/VehicleLight.h"

#include <cmath>
#include <string>
#include <vector>

using namespace traffic_test;

namespace {

enum class Shows { Green, Yellow, Red, Dark };

// A head on its stop line with one lamp of each colour, each lamp a glow shown while lit.
struct Head {
    SemaforPart* part = nullptr;
    std::vector<SceneObject*> glows; // green, yellow, red

    // Indexes glows in the order AddHead pushes them: green 0, yellow 1, red 2.
    Shows Showing() const
    {
        const bool green = glows[0]->ActiveSelf(), yellow = glows[1]->ActiveSelf(), red = glows[2]->ActiveSelf();
        // The bools add up as ints, so only a sum of 1 is a clear signal. No lamp lit gives 0,
        // green with yellow gives 2, and both read as Dark.
        if (green + yellow + red != 1) return Shows::Dark;
        return green ? Shows::Green : yellow ? Shows::Yellow : Shows::Red;
    }
    const std::string& Tag() const { return part->Owner().tag; }
};

// The tests compare these words rather than the enum values, so a failure prints the colour.
const char* Name(Shows shows)
{
    switch (shows) {
    case Shows::Green: return "green";
    case Shows::Yellow: return "yellow";
    case Shows::Red: return "red";
    case Shows::Dark: return "dark or mixed";
    }
    return "?";
}

class SemaforTest : public TrafficTest {
protected:
    Head AddHead(SceneObject& pole, const std::string& name)
    {
        // Stop lines stand 10 apart along z by the number of heads added so far: the first at z =
        // 0, the second at z = 10.
        SceneObject& line = MakeZone("Untagged", {0, 0, static_cast<float>(heads.size()) * 10}).Owner();
        line.name = name;
        Head head;
        head.part = &line.AddComponent<SemaforPart>();
        // This order must match the indices used in Showing, because the glows are pushed in the
        // same pass.
        for (std::vector<Ref<VehicleLight>>* lamps : {&head.part->greens, &head.part->yellows, &head.part->reds}) {
            SceneObject& lamp = AddChild(pole, name + "Lamp");
            SceneObject& glow = AddChild(lamp, "Glow");
            // Starts unlit, so a head reads as Dark until something switches a lamp on.
            glow.SetActive(false);
            VehicleLight& light = lamp.AddComponent<VehicleLight>();
            light.halo = true;
            light.has_flares = true;
            light.flares.emplace_back(&glow);
            lamps->emplace_back(&light);
            head.glows.push_back(&glow);
        }
        semafor.semafoare.emplace_back(head.part);
        heads.push_back(head);
        return head;
    }

    // Runs frames until the frame clock has reached `seconds`.
    void RunUntil(float seconds)
    {
        while (Clock::Time() < seconds) engine.RunFrame();
    }

    // Members are initialised in the order they are declared, so junction must stay above semafor,
    // which is added to it.
    SceneObject& junction = SceneObject::Create("Junction");
    Semafor& semafor = junction.AddComponent<Semafor>();
    std::vector<Head> heads;
};

TEST_F(SemaforTest, TwoHeadsTakeElevenSecondTurnsNineGreenAndTwoYellow)
{
    AddHead(junction, "Head0");
    AddHead(junction, "Head1");
    struct Row {
        float at;
        Shows head0;
        const char* tag0;
        Shows head1;
        const char* tag1;
    };
    // The samples sit 0.1 s either side of the changes. Head 0 is green to 9 s and yellow to 11 s,
    // head 1 is green to 20 s and yellow to 22 s, then head 0 begins again.
    const Row rows[] = {
        {0.1f, Shows::Green, "semaforOn", Shows::Red, "semaforOff"},
        {8.9f, Shows::Green, "semaforOn", Shows::Red, "semaforOff"},
        {9.1f, Shows::Yellow, "semaforOn", Shows::Red, "semaforOff"},
        {10.9f, Shows::Yellow, "semaforOn", Shows::Red, "semaforOff"},
        {11.1f, Shows::Red, "semaforOff", Shows::Green, "semaforOn"},
        {19.9f, Shows::Red, "semaforOff", Shows::Green, "semaforOn"},
        {20.1f, Shows::Red, "semaforOff", Shows::Yellow, "semaforOn"},
        {21.9f, Shows::Red, "semaforOff", Shows::Yellow, "semaforOn"},
        {22.1f, Shows::Green, "semaforOn", Shows::Red, "semaforOff"},
    };
    for (const Row& row : rows) {
        RunUntil(row.at);
        SCOPED_TRACE(testing::Message() << "at " << Clock::Time() << " s");
        EXPECT_STREQ(Name(heads[0].Showing()), Name(row.head0));
        EXPECT_EQ(heads[0].Tag(), row.tag0);
        // A head counts as on through its yellow too; only red turns it off, in step with the tag.
        EXPECT_EQ(heads[0].part->isOn, row.head0 != Shows::Red);
        EXPECT_STREQ(Name(heads[1].Showing()), Name(row.head1));
        EXPECT_EQ(heads[1].Tag(), row.tag1);
        EXPECT_EQ(heads[1].part->isOn, row.head1 != Shows::Red);
    }
}

// A frame hitch over the yellow and the change must not stop the junction on one head.
TEST_F(SemaforTest, AClockThatSkipsTheChangeStillHandsTheTurnOn)
{
    AddHead(junction, "Head0");
    AddHead(junction, "Head1");
    RunUntil(8.9f);
    ASSERT_EQ(heads[0].Showing(), Shows::Green);
    const float before = Clock::Time();
    // The scale multiplies the frame's step, so the clock goes from about 8.9 s to 12.4 s and
    // jumps over both the yellow at 9 s and the change at 11 s.
    Clock::SetScale(3.5f / engine.Options().frameDelta); // one frame of 3.5 s
    engine.RunFrame();
    Clock::SetScale(1);
    ASSERT_GT(Clock::Time(), 12.0f);
    ASSERT_LT(Clock::Time(), 13.0f) << "from " << before;
    EXPECT_EQ(heads[0].Showing(), Shows::Red);
    EXPECT_EQ(heads[0].Tag(), "semaforOff");
    EXPECT_EQ(heads[1].Showing(), Shows::Green);
    EXPECT_EQ(heads[1].Tag(), "semaforOn");
    // Tells a turn counted from 11 s from one counted from the late frame. From 11 s the yellow
    // runs from 20 to 22 s; from 12.4 s head 1 would still be green here, and still yellow at 23.1
    // s.
    RunUntil(21.1f);
    EXPECT_EQ(heads[1].Showing(), Shows::Yellow) << "the new turn counts from the change";
    RunUntil(23.1f);
    EXPECT_EQ(heads[0].Showing(), Shows::Green);
}

TEST_F(SemaforTest, ThreeHeadsRepeatEveryThirtyThreeSeconds)
{
    for (int n = 0; n < 3; ++n) AddHead(junction, "Head" + std::to_string(n));
    // Gives the index of the head that is on, or -1 if none is, and reports a failure when it
    // meets a second one.
    auto onHead = [&] {
        int on = -1;
        for (size_t n = 0; n < heads.size(); ++n) {
            if (heads[n].part->isOn) {
                EXPECT_EQ(on, -1) << "two heads on at " << Clock::Time() << " s";
                on = static_cast<int>(n);
            }
        }
        return on;
    };
    std::vector<int> firstCycle;
    for (int second = 0; second < 33; ++second) {
        // Samples at half seconds, clear of the changes, which fall on whole seconds.
        RunUntil(second + 0.5f);
        firstCycle.push_back(onHead());
    }
    for (int second = 0; second < 33; ++second) {
        // Integer division names the head whose turn it is: seconds 0 to 10 give 0, 11 to 21 give
        // 1, 22 to 32 give 2.
        EXPECT_EQ(firstCycle[static_cast<size_t>(second)], second / 11) << second << " s";
        RunUntil(33 + second + 0.5f);
        EXPECT_EQ(onHead(), firstCycle[static_cast<size_t>(second)]) << 33 + second << " s";
    }
}

TEST_F(SemaforTest, AJunctionWithoutHeadsStaysDarkAndSaysSoOnce)
{
    int warnings = 0;
    Log::Sink previous = Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning && line.find("Junction") != std::string_view::npos) ++warnings;
    });
    // Long enough for two full turns of eleven seconds and part of a third, so a warning repeated
    // every turn would be counted more than once.
    RunUntil(25);
    // The sink holds a reference to the local counter, so it must be taken out before the test
    // returns.
    Log::SetSink(previous);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(semafor.semOn, 0);
}

} // namespace

namespace {

// Head 1 is red for the first turn: a car coming to its line waits there, and goes on green.
TEST_F(SemaforTest, ACarWaitsAtARedHeadAndGoesOnGreen)
{
    AddHead(junction, "Head0");
    AddHead(junction, "Head1"); // its line at z = 10, across the car's way
    // The route runs along z = 10 and meets head 1's line at x = 0, which the position checks
    // below measure against.
    CarOnRoute traffic({-40, 0, 10}, {160, 0, 10});
    // Just before head 0's turn ends at 11 s, the last moment at which head 1 is still red.
    RunUntil(10.9f);
    ASSERT_EQ(heads[1].Showing(), Shows::Red);
    EXPECT_GT(traffic.Position().x, -5) << "it came up to the line";
    EXPECT_LT(traffic.Position().x, 0) << "and stopped in it";
    EXPECT_EQ(traffic.car->semafor.Get(), heads[1].part);
    const float waitingAt = traffic.Position().x;
    // Head 1 turns green at 11 s, which leaves the car about four seconds to pull away.
    RunUntil(15);
    EXPECT_GT(traffic.Position().x, waitingAt + 5) << "green: it drives on";
}

} // namespace
