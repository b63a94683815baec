/*
 * Turns distance into the share of a surface's colour that fog leaves, using settings owned by the
 * current render world.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

float RenderSettings::FogFactor(float distance) const
{
    if (!fog) return 1.0f;
    float factor = 1.0f;
    switch (fogMode) {
    case FogMode::Linear:
        // With fogStart 0 and fogEnd 300, distance 75 gives 225 / 300 = 0.75; an empty or reversed
        // range becomes a step at fogEnd instead of dividing by zero.
        factor = fogEnd > fogStart ? (fogEnd - distance) / (fogEnd - fogStart) : (distance < fogEnd ? 1.0f : 0.0f);
        break;
    case FogMode::Exponential: factor = std::exp(-fogDensity * distance); break;
    case FogMode::ExponentialSquared: factor = std::exp(-(fogDensity * distance) * (fogDensity * distance)); break;
    }
    return std::clamp(factor, 0.0f, 1.0f);
}

RenderSettings& RenderSettings::Current() { return RenderWorld::Current().settings; }
