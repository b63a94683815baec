#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"

#include <string>

class MainLoader;

// Sits on a map scene's object above its placeholders. Once the templates are loaded it swaps, in
// one frame, every active placeholder below it that is named after a template for a copy of that
// template in the placeholder's place. It runs once per scene load.
class FastLoader : public Component {
public:
    Ref<MainLoader> mainLoader;
    bool doneOnce = false; // the replacement has started

    void OnCreate() override;
    void OnLateFrame() override;

    bool IsATemplate(const std::string& name) const;
    // The index of the last template of that name; 0 when none has it.
    int GetIndexByName(const std::string& name) const;

private:
    Task ReplacePlaceholders();
};
