/*
 * Compares the value with the last one announced, so several writes between two late frames raise
 * onChange at most once.
 */
#include "platform/ui/ProgressBar.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/MathUtil.h"

namespace ui {

void ProgressBar::SetValue(float newValue) { value = Math::Clamp01(newValue); }

void ProgressBar::OnLateFrame()
{
    value = Math::Clamp01(value);
    if (Sprite* fill = foreground.Get()) fill->fillAmount = value;
    if (value == announced_) return;
    // The initial -1 lies outside the clamped range, so the first late frame records the value
    // silently.
    const bool first = announced_ < 0;
    announced_ = value;
    if (!first) onChange.Invoke();
}

}  // namespace ui

REGISTER_COMPONENT(ui::ProgressBar, FIELD(value), FIELD(foreground))
