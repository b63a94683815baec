#pragma once

// Clicks on the menu as a player clicks: at the middle of a shown object, through the window's
// mouse and the UI's routing, only once the UI finds that object under the pointer.

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/screen/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class MenuPointer {
public:
    MenuPointer(Engine& engine, ScriptedInputBackend& script, std::function<void()> between = {})
        : engine_(engine), script_(script), between_(std::move(between))
    {
    }

    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Frame();
        }
        return true;
    }

    void RunFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) Frame();
    }

    // The object under the middle of its own rectangle, so a click there reaches it.
    static bool TakesPresses(SceneObject& object)
    {
        const ui::Widget* widget = object.GetComponent<ui::Widget>();
        if (!widget || !object.ActiveInHierarchy()) return false;
        ui::UiSystem::Current().UpdateLayout();
        const ui::PixelRect rect = widget->ScreenRect();
        if (rect.Empty()) return false;
        return ui::UiSystem::Current().HitTest({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f}) == &object;
    }

    // A shown object with the name that takes presses.
    static SceneObject* Shown(std::string_view name)
    {
        SceneObject* found = nullptr;
        for (SceneObject* root : Scene::AllLiveRoots()) {
            root->VisitTree([&](SceneObject& object) {
                if (!found && object.name == name && TakesPresses(object)) found = &object;
            });
        }
        return found;
    }

    // Waits for the object to take presses and its panel to settle, then clicks its middle.
    void ClickWhenShown(const std::function<SceneObject*()>& find, const std::string& what)
    {
        SceneObject* object = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (object = find()) != nullptr; })) << what << " never took presses";
        RunFrames(30);
        ASSERT_TRUE(TakesPresses(*object)) << what << " moved away";
        const ui::PixelRect rect = object->GetComponent<ui::Widget>()->ScreenRect();
        const Vector2 middle{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        // Rendering pixels from the top left to window pixels from the bottom left.
        const float toWindowX = static_cast<float>(Screen::WindowWidth()) / static_cast<float>(Screen::Width());
        const float toWindowY = static_cast<float>(Screen::WindowHeight()) / static_cast<float>(Screen::Height());
        const Vector2 at{middle.x * toWindowX, (static_cast<float>(Screen::Height()) - middle.y) * toWindowY};
        const uint64_t now = engine_.ClockValues().frame;
        script_.AtFrame(now + 1).MouseTo(at).Press(Key::Mouse0);
        script_.AtFrame(now + 3).Release(Key::Mouse0);
        RunFrames(4);
    }

    void Click(std::string_view name) { ClickWhenShown([name] { return Shown(name); }, std::string(name)); }

    // Types the text, then Return.
    void Type(const std::string& text)
    {
        const uint64_t now = engine_.ClockValues().frame;
        script_.AtFrame(now + 1).Type(text);
        script_.AtFrame(now + 2).Press(Key::Return);
        script_.AtFrame(now + 3).Release(Key::Return);
        RunFrames(4);
    }

private:
    void Frame()
    {
        engine_.RunFrame();
        if (between_) between_();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    Engine& engine_;
    ScriptedInputBackend& script_;
    std::function<void()> between_;
};
