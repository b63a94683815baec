#pragma once

// A finger on the middle of a button as it is laid out now, on the unscaled clock the script
// plays on; the button must be on the screen and the one the UI finds there.

#include "platform/engine/Clock.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#include <functional>

// `runUnscaled` runs the engine for that many unscaled seconds: the touch lifts after 0.05 s and
// the tap is over after 0.15 s. The caller runs a frame first when the layout may be stale.
inline void TouchTap(ScriptedInputBackend& script, const SceneObject& button, const std::function<void(double)>& runUnscaled)
{
    const auto* widget = button.GetComponent<ui::Widget>();
    ASSERT_NE(widget, nullptr) << button.name;
    const ui::PixelRect rect = widget->ScreenRect();
    ASSERT_TRUE(widget->Shown() && !rect.Empty()) << button.name << " is not on the screen";
    const Vector2 fromTop{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    ASSERT_EQ(ui::UiSystem::Current().HitTest(fromTop), &button) << button.name << " is covered";
    const float height = static_cast<float>(ui::UiSystem::Current().ScreenArea().height);
    const double now = Clock::UnscaledTime();
    script.At(now).Touch(0, TouchPhase::Began, {fromTop.x, height - fromTop.y});
    script.At(now + 0.05).Touch(0, TouchPhase::Ended, {fromTop.x, height - fromTop.y});
    runUnscaled(0.15);
}
