#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <vector>

class AudioClip;
class AudioSource;
class SceneObject;

// The drive's CB radio: a main panel of buttons (ask, reply, random chatter) and the panels of
// the player's weather and traffic answers, at most one of them open. Every five minutes another
// driver calls unprompted, and a question of the player's is answered a few seconds later with a
// drawn answer. Every line replaces whatever the radio was saying.
class CBRadio : public Component {
public:
    // Indices of `clips`.
    enum Line : int {
        WeatherQuestion = 0,
        WeatherClear = 1,
        WeatherFoggy = 2,
        WeatherRainy = 3,
        TrafficQuestion = 4,
        TrafficLight = 5,
        TrafficHeavy = 6,
    };
    static constexpr float UnpromptedCallInterval = 300;
    static constexpr float WeatherReplyDelay = 5;
    static constexpr float TrafficReplyDelay = 3;
    // `Generic` draws from the first five chatter lines only.
    static constexpr int ChatterDrawn = 5;

    Ref<SceneObject> container_main;
    Ref<SceneObject> container_weather;
    Ref<SceneObject> container_traffic;
    Ref<AudioSource> sound_player;
    std::vector<Ref<AudioClip>> clips;
    std::vector<Ref<AudioClip>> randomclips;
    float last_update = 0;
    float last_update_reply = 0;
    bool need_reply_weather = false;
    bool need_reply_traffic = false;

    void OnStart() override;
    void OnLateFrame() override;

    bool AnyPanelOn() const;
    void CloseAllWidgets();
    void ShowMainWidget();
    void ShowWeatherReply();
    void ShowTrafficReply();

    void AskWeather();
    void AskTraffic();
    void ReplyWeatherClear();
    void ReplyWeatherFoggy();
    void ReplyWeatherRainy();
    void ReplyTrafficLight();
    void ReplyTrafficHeavy();
    void Generic();
    void SomeoneAskedWeather();
    void SomeoneAskedTraffic();

private:
    void ShowOnly(const Ref<SceneObject>& container);
    void Say(const std::vector<Ref<AudioClip>>& lines, int index, const char* arrayName);
    void CallUnprompted();
    void AnswerWeather();
    void AnswerTraffic();

    bool missingLineLogged_ = false;
};
