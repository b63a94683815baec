/*
 * Keeps a running total rather than multiplying the clock by `speed`, so a change of speed or
 * direction carries on from the current offset without a jump.
 */
#include "traffic/SetScrollSpeed.h"

#include "platform/engine/Clock.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

REGISTER_COMPONENT(SetScrollSpeed, FIELD(flipDirection), FIELD(speed), FIELD(timer))

void SetScrollSpeed::OnFrame()
{
    timer += Clock::Delta() * speed * (flipDirection ? -1.0f : 1.0f);
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) renderer->GetMaterial()->SetFloat("_EnvTimer", timer);
}
