#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class SceneObject;

// The drive's CB radio: a main panel of buttons (ask, reply, random chatter) and the panels of
// the player's weather and traffic answers, at most one of them open. Its spoken lines come
// with the radio's own work.
class CBRadio : public Component {
public:
    Ref<SceneObject> container_main;
    Ref<SceneObject> container_weather;
    Ref<SceneObject> container_traffic;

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

private:
    void ShowOnly(const Ref<SceneObject>& container);
};
