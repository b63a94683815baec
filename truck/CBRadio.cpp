/*
 * Runs the radio's panels and voice lines, with `Say` as the one place that plays a clip. A
 * question from the player stamps `last_update_reply` and raises a flag, which `OnLateFrame` polls
 * until the delay has passed and a drawn answer clears it. Unprompted calls run on a timer of
 * their own, `last_update`; they neither close a panel nor lead to an answer.
 */
#include "truck/CBRadio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(CBRadio, FIELD(container_main), FIELD(container_weather), FIELD(container_traffic),
                   FIELD(sound_player), FIELD(clips), FIELD(randomclips), FIELD(last_update),
                   FIELD(last_update_reply), FIELD(need_reply_weather), FIELD(need_reply_traffic))

namespace {

bool IsShown(const Ref<SceneObject>& container) { return container && container->ActiveSelf(); }

void SetShown(const Ref<SceneObject>& container, bool shown)
{
    if (container) container->SetActive(shown);
}

} // namespace

bool CBRadio::AnyPanelOn() const
{
    return IsShown(container_main) || IsShown(container_weather) || IsShown(container_traffic);
}

void CBRadio::ShowOnly(const Ref<SceneObject>& container)
{
    for (const Ref<SceneObject>* panel : {&container_main, &container_weather, &container_traffic}) {
        // Compares addresses, not the objects referred to, so the caller must pass one of the
        // three fields itself; an equal copy would close every panel.
        SetShown(*panel, panel == &container);
    }
}

// The null argument becomes a temporary `Ref` whose address matches no panel, so all three close.
void CBRadio::CloseAllWidgets() { ShowOnly(nullptr); }
void CBRadio::ShowMainWidget() { ShowOnly(container_main); }
void CBRadio::ShowWeatherReply() { ShowOnly(container_weather); }
void CBRadio::ShowTrafficReply() { ShowOnly(container_traffic); }

// Counts the first interval from now; otherwise a clock already past 300 s would set off a call at
// once.
void CBRadio::OnStart() { last_update = Clock::Time(); }

void CBRadio::OnLateFrame()
{
    const float now = Clock::Time();
    if (now - last_update > UnpromptedCallInterval) CallUnprompted();
    // Both questions share one time stamp: asking about traffic 2 s after the weather restarts the
    // weather wait, so traffic is answered just after 5 s and weather just after 7 s.
    if (need_reply_weather && now - last_update_reply > WeatherReplyDelay) AnswerWeather();
    if (need_reply_traffic && now - last_update_reply > TrafficReplyDelay) AnswerTraffic();
}

void CBRadio::CallUnprompted()
{
    // The upper bound is excluded, as in `Generic`, so weather comes up about one time in ten.
    if (Random::Range(0, 10) == 0) {
        SomeoneAskedWeather();
    } else {
        SomeoneAskedTraffic();
    }
    last_update = Clock::Time();
}

void CBRadio::AnswerWeather()
{
    switch (Random::Range(0, 3)) {
    case 0: ReplyWeatherClear(); break;
    case 1: ReplyWeatherFoggy(); break;
    default: ReplyWeatherRainy(); break;
    }
    need_reply_weather = false;
}

void CBRadio::AnswerTraffic()
{
    if (Random::Range(0, 2) == 0) {
        ReplyTrafficLight();
    } else {
        ReplyTrafficHeavy();
    }
    need_reply_traffic = false;
}

void CBRadio::Say(const std::vector<Ref<AudioClip>>& lines, int index, const char* arrayName)
{
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    const bool present = index >= 0 && static_cast<size_t>(index) < lines.size();
    if (!present) {
        // Content with a short array: the line is skipped, said once so the log stays readable.
        if (!missingLineLogged_) {
            // One flag covers both arrays, so a gap in `randomclips` goes unlogged after one in
            // `clips`.
            Log::Warning("CB radio '", Owner().name, "': ", arrayName, " has no line ", index);
            missingLineLogged_ = true;
        }
        return;
    }
    if (!sound_player) return;
    sound_player->clip = lines[static_cast<size_t>(index)];
    sound_player->Play();
}

void CBRadio::AskWeather()
{
    CloseAllWidgets();
    Say(clips, WeatherQuestion, "clips");
    last_update_reply = Clock::Time();
    need_reply_weather = true;
}

void CBRadio::AskTraffic()
{
    CloseAllWidgets();
    Say(clips, TrafficQuestion, "clips");
    last_update_reply = Clock::Time();
    need_reply_traffic = true;
}

// `AnswerWeather` calls this too, so a drawn answer also closes whichever panel is open at that
// moment.
void CBRadio::ReplyWeatherClear()
{
    CloseAllWidgets();
    Say(clips, WeatherClear, "clips");
}

void CBRadio::ReplyWeatherFoggy()
{
    CloseAllWidgets();
    Say(clips, WeatherFoggy, "clips");
}

void CBRadio::ReplyWeatherRainy()
{
    CloseAllWidgets();
    Say(clips, WeatherRainy, "clips");
}

void CBRadio::ReplyTrafficLight()
{
    CloseAllWidgets();
    Say(clips, TrafficLight, "clips");
}

void CBRadio::ReplyTrafficHeavy()
{
    CloseAllWidgets();
    Say(clips, TrafficHeavy, "clips");
}

void CBRadio::Generic()
{
    CloseAllWidgets();
    // With fewer than five chatter clips, some draws find no line and play nothing.
    Say(randomclips, Random::Range(0, ChatterDrawn), "randomclips");
}

void CBRadio::SomeoneAskedWeather() { Say(clips, WeatherQuestion, "clips"); }

// Another driver asking about the traffic says the traffic question, not the weather one.
void CBRadio::SomeoneAskedTraffic() { Say(clips, TrafficQuestion, "clips"); }
