/*
 * Registers the light, its enums and its fields, and keeps it in the current RenderWorld between
 * OnEnable and OnDisable; AllEnabled returns that world's lights.
 */
#include "platform/render/Light.h"

#include "platform/engine/ComponentType.h"
#include "platform/render/RenderWorld.h"

REGISTER_ENUM(LightType, {"Directional", 0}, {"Point", 1})
REGISTER_ENUM(ShadowMode, {"None", 0}, {"Hard", 1})
REGISTER_COMPONENT(Light, FIELD(lightType), FIELD(color), FIELD(intensity), FIELD(range), FIELD(shadows))

void Light::OnEnable() { RenderWorld::Current().Add(*this); }
void Light::OnDisable() { RenderWorld::Current().Remove(*this); }

std::vector<Light*> Light::AllEnabled() { return RenderWorld::Current().Lights(); }
