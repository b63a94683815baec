#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/ManualInputFeed.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes down the UI notifications its object gets, in order.
class PressRecorder : public Component {
public:
    std::vector<std::string> heard;
    void OnPress(bool isDown) override { heard.push_back(isDown ? "press" : "release"); }
    void OnClick() override { heard.push_back("click"); }
};

// A fresh engine on the default 1280 x 720 headless screen, with input written by the test.
class UiTest : public ::testing::Test {
protected:
    Engine engine;
    ui::ManualInputFeed& input = ui::UiSystem::Current().UseManualInput();

    // A widget whose rectangle starts at (x, y) from the top-left corner of its parent's.
    template <class W> W& Make(const std::string& name, int x, int y, int width, int height, SceneObject* parent = nullptr)
    {
        SceneObject& object = SceneObject::Create(name);
        if (parent) object.transform().SetParent(&parent->transform(), false);
        W& widget = object.AddComponent<W>();
        widget.anchor = {0, 0};
        widget.pivot = {0, 0};
        widget.SetSize(width, height);
        object.transform().SetLocalPosition({static_cast<float>(x), static_cast<float>(-y), 0});
        return widget;
    }

    // A pressable widget that records what it hears.
    template <class W = ui::Widget> PressRecorder& MakePressable(const std::string& name, int x, int y, int width, int height, SceneObject* parent = nullptr)
    {
        W& widget = Make<W>(name, x, y, width, height, parent);
        widget.Owner().template AddComponent<ui::HitBox>();
        return widget.Owner().template AddComponent<PressRecorder>();
    }

    static std::vector<std::string> Heard(std::initializer_list<const char*> events) { return {events.begin(), events.end()}; }
};
