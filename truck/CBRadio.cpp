#include "truck/CBRadio.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(CBRadio, FIELD(container_main), FIELD(container_weather), FIELD(container_traffic))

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
        SetShown(*panel, panel == &container);
    }
}

void CBRadio::CloseAllWidgets() { ShowOnly(nullptr); }
void CBRadio::ShowMainWidget() { ShowOnly(container_main); }
void CBRadio::ShowWeatherReply() { ShowOnly(container_weather); }
void CBRadio::ShowTrafficReply() { ShowOnly(container_traffic); }

void CBRadio::AskWeather()
{
    // Will close the panels, ask about the weather and wait for another driver's answer.
}

void CBRadio::AskTraffic()
{
    // Will close the panels, ask about the traffic and wait for another driver's answer.
}

void CBRadio::ReplyWeatherClear()
{
    // Will close the panels and answer that the weather is clear.
}

void CBRadio::ReplyWeatherFoggy()
{
    // Will close the panels and answer that it is foggy.
}

void CBRadio::ReplyWeatherRainy()
{
    // Will close the panels and answer that it rains.
}

void CBRadio::ReplyTrafficLight()
{
    // Will close the panels and answer that the traffic is light.
}

void CBRadio::ReplyTrafficHeavy()
{
    // Will close the panels and answer that the traffic is heavy.
}

void CBRadio::Generic()
{
    // Will close the panels and say a random line of chatter.
}
