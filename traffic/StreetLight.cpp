/*
 * Looks up the drive's controller once at start, in the Gameplay scene only, then reads the hour
 * from its sky script at each switching interval. In the main menu the halos are asked for on
 * every frame, with no controller needed.
 */
#include "traffic/StreetLight.h"

#include "career/MainGameplay.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/sky/SkyController.h"

#include <string_view>

REGISTER_COMPONENT(StreetLight, FIELD(main), FIELD(halos), FIELD(last_update))

namespace {

bool ActiveSceneIs(std::string_view name)
{
    const Engine* engine = Engine::TryCurrent();
    const Scene* scene = engine ? engine->ActiveSceneIfAny() : nullptr;
    return scene && scene->Name() == name;
}

} // namespace

void StreetLight::OnStart()
{
    if (!ActiveSceneIs("Gameplay")) return;
    if (SceneObject* controller = SceneObject::Find("Main")) main = controller->GetComponent<MainGameplay>();
}

void StreetLight::OnLateFrame()
{
    if (main && Clock::Time() - last_update > SwitchSeconds) {
        if (main->sky_script) Light(IsNightHour(main->sky_script->hour));
        // Moves on even when there is no sky script, so the next try waits a full interval.
        last_update = Clock::Time();
    }
    if (ActiveSceneIs("MainMenu")) Light(true);
}

void StreetLight::Light(bool on)
{
    for (const Ref<SceneObject>& halo : halos) {
        // Only a differing state is written, so the menu's call on every frame leaves lit halos
        // untouched.
        if (halo && halo->ActiveSelf() != on) halo->SetActive(on);
    }
}
