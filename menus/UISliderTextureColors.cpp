/*
 * Turns the progress of a bar or sprite on the same object into a colour each frame and tints the
 * widget with it.
 */
#include "menus/UISliderTextureColors.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"

#include <cmath>

REGISTER_COMPONENT(UISliderTextureColors, FIELD(sprite), FIELD(colors))

Color UISliderTextureColors::RampColor(const std::vector<Color>& ramp, float value)
{
    if (ramp.empty()) return Color::white;
    // With three colours, 0.25 gives 0.5, halfway from the first to the second; 1 gives 2, which
    // has no next colour and falls through to the last.
    const float v = value * static_cast<float>(ramp.size() - 1);
    const float whole = std::floor(v);
    // Tested before the cast, because converting a negative float to size_t is undefined.
    if (whole < 0) return ramp.front();
    const size_t i = static_cast<size_t>(whole);
    if (i + 1 < ramp.size()) return Color::LerpUnclamped(ramp[i], ramp[i + 1], v - whole);
    return ramp.back();
}

void UISliderTextureColors::OnStart()
{
    mBar = Owner().GetComponent<ui::ProgressBar>();
    mSprite = Owner().GetComponent<ui::Sprite>();
}

void UISliderTextureColors::OnFrame()
{
    if (!sprite || colors.empty()) return;
    float value = 0;
    if (mBar)
        value = mBar->value;
    else if (mSprite)
        value = mSprite->fillAmount;
    sprite->SetTint(RampColor(colors, value));
}
